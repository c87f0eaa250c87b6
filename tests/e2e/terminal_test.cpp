// The real kelvo in a real terminal: a detached 80 x 25 tmux pane on a private server,
// captured with its colours and compared cell by cell with the screen model of the same
// run made in-process; and the terminal's state after each way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/ansi_grid.h"
#include "console/screen.h"
#include "e2e/board_run.h"
#include "e2e/tmux_pane.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/pause.h"
#include "run/board_run.h"
#include "support/fake_services.h"
#include "support/lock_holder.h"
#include "support/no_display.h"
#include "support/temp_dir.h"

namespace kelvo::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

const fs::path kFixture = fs::path(KELVO_SOURCE_DIR) / "tests" / "e2e" / "terminal";
constexpr const char* kLockedListing = "lists/DIR12.LST";
// The waits on the locked listing count down from 49: area 9's missing listing, met
// before it, has set the retry budget to 50.
constexpr const char* kFirstWait = "Waiting for File ....  = 49";
constexpr const char* kSecondWait = "Waiting for File ....  = 48";
constexpr const char* kThirdWait = "Waiting for File ....  = 47";
constexpr const char* kShutdown = "User Requested ShutDown [Esc]ape Key Pressed. Bye!";

// ---- The model: the same run in-process, with the real file system -------------------

// A keyboard whose Esc the test arms.
class ArmedKeyboard : public platform::Keyboard {
 public:
  bool TakeEscape() override { return std::exchange(armed, false); }
  bool WaitForKey(int) override { return false; }
  bool armed = false;
};

// A pause that does what the operator does during the first wait (and nothing after it).
class ActingPause : public platform::Pause {
 public:
  explicit ActingPause(std::function<void()> act) : act_(std::move(act)) {}
  void Wait(int) override {
    if (act_) std::exchange(act_, nullptr)();
  }

 private:
  std::function<void()> act_;
};

// The fixture board copied to a scratch directory, where the in-process run works.
class ModelRun {
 public:
  ModelRun() { fs::copy(kFixture, board_.path(), fs::copy_options::recursive); }

  std::string Path(const std::string& relative) const { return board_.Path(relative); }

  /// Runs kelvo in-process; the final screen.
  const console::Screen& Run(const std::string& config, platform::Keyboard& keyboard,
                             platform::Pause& pause) {
    auto files = platform::FileSystem::Create();
    testing::FakeClock clock;
    testing::FakeTone tone;
    run::Services services{*files, clock, keyboard, pause, tone};
    testing::NoDisplay display;
    run::RunKelvo({config}, services, screen_, display);
    return screen_;
  }
  const console::Screen& Run(const std::string& config) {
    testing::FakeKeyboard keyboard;
    testing::FakePause pause;
    return Run(config, keyboard, pause);
  }
  /// The run stopped by an Esc pressed while it waits on the listing, which stays locked.
  const console::Screen& RunStoppedWhileWaiting(const std::string& config) {
    testing::LockHolder lock(Path(kLockedListing), testing::LockKind::kFlockExclusive);
    EXPECT_TRUE(lock.held());
    ArmedKeyboard keyboard;
    ActingPause pause([&] { keyboard.armed = true; });
    return Run(config, keyboard, pause);
  }

 private:
  testing::TempDir board_{true};
  console::Screen screen_;
};

// ---- Comparing ---------------------------------------------------------------------

// Every cell of the pane shows the model's cell: the same character in the same colours.
void ExpectPaneShows(const TmuxPane& pane, const console::Screen& model, bool utf8) {
  PaneCells want(console::kRows, std::vector<testing::AnsiCell>(console::kColumns));
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      want[row - 1][column - 1] = testing::ExpectedCell(model.At(row, column), utf8);
    }
  }
  ExpectPaneShows(pane, want);
}

// What every way out leaves: exit status 0, the cursor shown at the start of row 25, the
// terminal's modes as they were.
void ExpectTerminalRestored(const TmuxPane& pane, int status) {
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pane.Cursor(), "0,24,1");
  EXPECT_TRUE(pane.ModesRestored());
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveCommand("tmux")) {
      GTEST_SKIP() << "tmux is not installed; the terminal tests run kelvo in a tmux pane";
    }
    board_.CopyFrom(kFixture);
  }

  // Another process holds the listing kLockedListing with `flock` until Release().
  class ListingLock {
   public:
    explicit ListingLock(const ScratchBoard& board) : root_(board.dir().parent_path()) {
      const std::string wait_for_release = "touch " + Marker("locked") + "; i=0; while [ ! -e " +
                                           Marker("release") +
                                           " ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done";
      const std::string command = "(flock -x " + Quote((board.dir() / kLockedListing).string()) +
                                  " sh -c " + Quote(wait_for_release) + "; touch " +
                                  Marker("released") + ") >/dev/null 2>&1 &";
      held_ = std::system(command.c_str()) == 0 &&
              WaitUntil([&] { return fs::exists(root_ / "locked"); });
    }
    ~ListingLock() { Release(); }
    bool held() const { return held_; }
    // Lets go of the lock and waits until it is free.
    void Release() {
      WriteFile(root_ / "release", "");
      if (held_) WaitUntil([&] { return fs::exists(root_ / "released"); });
      held_ = false;
    }

   private:
    std::string Marker(const std::string& name) const { return Quote((root_ / name).string()); }
    fs::path root_;
    bool held_ = false;
  };

  // Starts kelvo on TERM001.CFG with its listing locked; returns once it waits on it.
  void StartWaitingOnTheLock(TmuxPane& pane, ListingLock& lock) {
    ASSERT_TRUE(lock.held()) << "the flock command did not take the lock";
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.WaitForText(kFirstWait)) << pane.Text();
  }

  // No file of the board was renamed or deleted, the listings and the installed menu are
  // as they were, and the new menu stays under its work name.
  void ExpectFilesLeftAlone() {
    const auto before = ReadTree(kFixture);
    const auto after = ReadTree(board_.dir());
    for (const auto& [name, bytes] : before) {
      ASSERT_TRUE(after.count(name)) << name << " is gone";
      if (name.rfind("headers/", 0) != 0) {
        EXPECT_EQ(after.at(name), bytes) << name;
      }
    }
    EXPECT_TRUE(after.count("menus/general/all-file-areas-menu.txt.NEW"));
    EXPECT_FALSE(after.count("headers/conference-one/KLV001.013"));
  }

  // The run on TERM001.CFG stopped in order while it waited on its locked listing: the
  // model's screen, the terminal given back, the shutdown line, and no file touched.
  void ExpectStoppedInOrderWhileWaiting(const TmuxPane& pane, int status) {
    ModelRun model;
    ExpectPaneShows(pane, model.RunStoppedWhileWaiting("TERM001.CFG"), true);
    ExpectTerminalRestored(pane, status);
    EXPECT_NE(pane.Text().find(kShutdown), std::string::npos);
    ExpectFilesLeftAlone();
  }

  ScratchBoard board_;
};

TEST_F(TerminalTest, AFinishedRunLeavesTheModelsScreenAndARestoredTerminal) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    ScratchBoard board;
    board.CopyFrom(kFixture);
    TmuxPane pane(board, "TERM001.CFG", {utf8 ? "C.UTF-8" : "C"});
    ASSERT_TRUE(pane.started());
    const int status = pane.WaitForExit();
    ModelRun model;
    ExpectPaneShows(pane, model.Run("TERM001.CFG"), utf8);
    ExpectTerminalRestored(pane, status);
    EXPECT_NE(board.Read("menus/general/all-file-areas-menu.txt"), "the installed menu\r\n");
  }
}

// A terminal too small for the screen gets a line that says so, then the log, with no
// escape sequence: the pane shows no colour.
TEST_F(TerminalTest, ASmallTerminalGetsTheLog) {
  TmuxPane pane(board_, "TERM001.CFG", {"C.UTF-8", false, 60, 20});
  ASSERT_TRUE(pane.started());
  EXPECT_EQ(pane.WaitForExit(), 0);
  const std::string text = pane.History();
  EXPECT_EQ(text.rfind("kelvo: the terminal is 60 x 20, smaller than the 80 x 25 of the status "
                       "screen: the log follows instead\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find(" Kelvo 2.0 tail \"TERM001.CFG\" in "), std::string::npos) << text;
  EXPECT_NE(text.find("\nfinished: "), std::string::npos) << text;
  EXPECT_EQ(pane.History(true), text);
  EXPECT_TRUE(pane.ModesRestored());
}

// On a terminal too small for the screen a second request ends the log as it ends any
// log, with the line that says so, and with no escape sequence of the screen.
TEST_F(TerminalTest, ASecondRequestOnASmallTerminalEndsTheLogWithItsLine) {
  if (!HaveCommand("flock")) GTEST_SKIP() << "the flock command (util-linux) is not installed";
  ListingLock lock(board_);
  ASSERT_TRUE(lock.held());
  TmuxPane pane(board_, "TERM001.CFG", {"C.UTF-8", true, 60, 20});
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.WaitForText("Waiting for File")) << pane.Text();
  const pid_t kelvo = pane.ProgramPid();
  ASSERT_GT(kelvo, 0);
  // Two requests that come together, the second before the first is taken: a hang-up and
  // a terminate held while the run is stopped, which reach it together once it goes on.
  ::kill(kelvo, SIGSTOP);
  ::kill(kelvo, SIGHUP);
  ::kill(kelvo, SIGTERM);
  ::kill(kelvo, SIGCONT);
  EXPECT_EQ(pane.WaitForExit(), 0);
  const std::string text = pane.History();
  EXPECT_NE(text.find(": the installed menu kept, work files as they stand"), std::string::npos)
      << text;
  EXPECT_EQ(pane.History(true), text);
  EXPECT_TRUE(pane.ModesRestored());
}

// Needs no tmux: the run's standard output is a file.
TEST(TerminalPipeTest, TheSameRunPipedHasNoEscapeByte) {
  ScratchBoard board;
  board.CopyFrom(kFixture);
  EXPECT_EQ(board.Run("TERM001.CFG"), 0);
  const std::string& output = board.output();
  EXPECT_NE(output.find("\nfinished: "), std::string::npos) << output;
  for (char ch : output) {
    ASSERT_FALSE(static_cast<unsigned char>(ch) < 0x20 && ch != '\n') << int(ch) << "\n" << output;
  }
}

TEST_F(TerminalTest, AFatalErrorIsOnViewDuringItsPauseWhichAKeyEnds) {
  TmuxPane pane(board_, "FATAL76.CFG", {});
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.WaitForText("(76)  Error: Path Noth Found")) << pane.Text();
  const auto pressed = SteadyClock::now();
  pane.Keys("Space");
  const int status = pane.WaitForExit();
  EXPECT_LT(SteadyClock::now() - pressed, std::chrono::seconds(3)) << "the 5 s pause went on";
  ModelRun model;
  ExpectPaneShows(pane, model.Run("FATAL76.CFG"), true);
  ExpectTerminalRestored(pane, status);
  EXPECT_EQ(board_.Read("menus/general/all-file-areas-menu.txt"), "the installed menu\r\n");
}

TEST_F(TerminalTest, ASecondConfigurationLineWithoutACommaShutsDown) {
  TmuxPane pane(board_, "NOCOMMA.CFG", {});
  ASSERT_TRUE(pane.started());
  const int status = pane.WaitForExit();
  ModelRun model;
  ExpectPaneShows(pane, model.Run("NOCOMMA.CFG"), true);
  ExpectTerminalRestored(pane, status);
  EXPECT_NE(pane.Text().find("ERROR! HEADER PATH INFO MISSING IN CONFIG!"), std::string::npos);
  EXPECT_NE(pane.Text().find(kShutdown), std::string::npos);
}

// Esc during a wait ends the wait and stops the run there, in order, while the file stays
// locked.
TEST_F(TerminalTest, EscWhileWaitingOnALockedListingShutsDownAndTouchesNoFile) {
  if (!HaveCommand("flock")) GTEST_SKIP() << "the flock command (util-linux) is not installed";
  ListingLock lock(board_);
  TmuxPane pane(board_, "TERM001.CFG", {});
  ASSERT_NO_FATAL_FAILURE(StartWaitingOnTheLock(pane, lock));
  pane.Keys("Escape");
  const int status = pane.WaitForExit();
  EXPECT_EQ(pane.Text().find(kSecondWait), std::string::npos) << pane.Text();
  lock.Release();
  ExpectStoppedInOrderWhileWaiting(pane, status);
}

TEST_F(TerminalTest, ACursorKeyEndsTheWaitButIsNoEsc) {
  if (!HaveCommand("flock")) GTEST_SKIP() << "the flock command (util-linux) is not installed";
  ListingLock lock(board_);
  TmuxPane pane(board_, "TERM001.CFG", {});
  ASSERT_NO_FATAL_FAILURE(StartWaitingOnTheLock(pane, lock));
  pane.Keys("Up");
  ASSERT_TRUE(pane.WaitForText(kSecondWait)) << pane.Text();
  pane.Keys("F5");
  ASSERT_TRUE(pane.WaitForText(kThirdWait)) << pane.Text();
  lock.Release();
  pane.Keys("Down");
  const int status = pane.WaitForExit();
  ModelRun model;
  ExpectPaneShows(pane, model.Run("TERM001.CFG"), true);
  ExpectTerminalRestored(pane, status);
}

// Ctrl-Z gives the terminal back as it was; `fg` takes it again: the keys are read as
// before (Esc stops the run) and what the shell wrote meanwhile is drawn over.
TEST_F(TerminalTest, CtrlZGivesTheTerminalBackAndFgTakesItAgain) {
  if (!HaveCommand("flock")) GTEST_SKIP() << "the flock command (util-linux) is not installed";
  ListingLock lock(board_);
  TmuxPane::Options options;
  options.job_control = true;
  TmuxPane pane(board_, "TERM001.CFG", options);
  ASSERT_NO_FATAL_FAILURE(StartWaitingOnTheLock(pane, lock));
  pane.Keys("C-z");
  ASSERT_TRUE(pane.WaitForStop()) << pane.Text();
  EXPECT_EQ(pane.Cursor().back(), '1') << "the cursor stays hidden while stopped";
  pane.Continue();
  ASSERT_TRUE(pane.WaitForText(kSecondWait)) << pane.Text();
  pane.Keys("Escape");
  const int status = pane.WaitForExit();
  lock.Release();
  ExpectStoppedInOrderWhileWaiting(pane, status);
}

// An interrupt from the keyboard, a terminate or a hang-up stops the run as Esc does, in
// the middle of a wait.
TEST_F(TerminalTest, TerminationSignalsShutDownAsEscDoes) {
  if (!HaveCommand("flock")) GTEST_SKIP() << "the flock command (util-linux) is not installed";
  ModelRun model;
  const console::Screen& stopped = model.RunStoppedWhileWaiting("TERM001.CFG");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScratchBoard board;
    board.CopyFrom(kFixture);
    ListingLock lock(board);
    // The interrupt comes from the terminal's Ctrl-C, the others from kill.
    TmuxPane pane(board, "TERM001.CFG", {"C.UTF-8", signal != SIGINT});
    ASSERT_NO_FATAL_FAILURE(StartWaitingOnTheLock(pane, lock));
    if (signal == SIGINT) {
      pane.Keys("C-c");
    } else {
      const pid_t kelvo = pane.ProgramPid();
      ASSERT_GT(kelvo, 0);
      ::kill(kelvo, signal);
    }
    const int status = pane.WaitForExit();
    lock.Release();
    ExpectPaneShows(pane, stopped, true);
    ExpectTerminalRestored(pane, status);
  }
}

// Two requests in a row: whether the orderly stop or the second request ends the run,
// the terminal is given back.
TEST_F(TerminalTest, ASecondTerminationSignalEndsTheRunAtOnceWithTheTerminalRestored) {
  if (!HaveCommand("flock")) GTEST_SKIP() << "the flock command (util-linux) is not installed";
  ListingLock lock(board_);
  TmuxPane pane(board_, "TERM001.CFG", {"C.UTF-8", true});
  ASSERT_NO_FATAL_FAILURE(StartWaitingOnTheLock(pane, lock));
  const pid_t kelvo = pane.ProgramPid();
  ASSERT_GT(kelvo, 0);
  ::kill(kelvo, SIGTERM);
  ::kill(kelvo, SIGTERM);
  const int status = pane.WaitForExit();
  ExpectTerminalRestored(pane, status);
  ExpectFilesLeftAlone();
}

}  // namespace
}  // namespace kelvo::e2e
