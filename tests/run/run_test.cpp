// Whole runs in-process on a scratch board, with file faults injected, to follow every
// branch of the error trap and every early way out through the real driver.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "console/screen.h"
#include "platform/file_system.h"
#include "run/board_run.h"
#include "support/fake_services.h"
#include "support/fault_file_system.h"
#include "support/listings.h"
#include "support/no_display.h"
#include "support/temp_dir.h"

namespace kelvo::run {
namespace {

using testing::Op;

using testing::Listing;

class RunTest : public ::testing::Test {
 protected:
  RunTest() {
    board_.Write("BOARD.CFG",
                 "Test Board\r\nMENU.TXT,\r\n1,DIR1.LST,First\r\n2,DIR2.LST,Second\r\n");
    board_.Write("DIR1.LST", Listing(3, 100));
    board_.Write("DIR2.LST", Listing(2, 50));
    board_.Write("MENU.TXT", kInstalledMenu);
  }

  RunOutcome Run(std::vector<std::string> arguments = {"BOARD.CFG", "/M"}) {
    Services services{files_, clock_, keyboard_, pause_, tone_};
    return RunKelvo(arguments, services, screen_, display_);
  }
  // Every row of the final screen, with line ends between them.
  std::string Screen() const {
    std::string text;
    for (int row = 1; row <= console::kRows; ++row) text += screen_.RowText(row) + "\n";
    return text;
  }
  bool Shows(const std::string& text) const { return Screen().find(text) != std::string::npos; }
  bool MenuSwapped() const { return board_.Read("MENU.TXT") != kInstalledMenu; }

  // File systems for threads that count ahead, whose stamps say the listings were written
  // long before the threads opened them.
  static std::function<std::unique_ptr<testing::FaultFileSystem>()> AgedFiles() {
    return [] {
      auto files = std::make_unique<testing::FaultFileSystem>();
      files->OnStamp(
          [](const std::string&, platform::FileStamp& stamp) { stamp.taken.seconds += 10; });
      return files;
    };
  }
  // One run with `ahead_workers` threads counting ahead through `ahead`, from the installed
  // menu: every cell of its screen with its colours, the cursor, the menu, the header files,
  // the log and the pauses.
  std::string Record(
      const std::vector<std::string>& arguments, int ahead_workers,
      const std::function<std::unique_ptr<testing::FaultFileSystem>()>& ahead = AgedFiles()) {
    board_.Write("MENU.TXT", kInstalledMenu);
    console::Screen screen;
    testing::LogRecorder log;
    testing::FakePause pause;
    Services services{files_, clock_, keyboard_, pause, tone_};
    services.ahead_files = [ahead]() -> std::unique_ptr<platform::FileSystem> { return ahead(); };
    services.ahead_workers = ahead_workers;
    RunKelvo(arguments, services, screen, log);
    std::string cells;
    for (int row = 1; row <= console::kRows; ++row) {
      for (int column = 1; column <= console::kColumns; ++column) {
        const console::Cell& cell = screen.At(row, column);
        cells += {static_cast<char>(cell.byte), static_cast<char>('A' + cell.foreground),
                  static_cast<char>('a' + cell.background)};
      }
      cells += "\n";
    }
    cells += std::to_string(screen.row()) + "," + std::to_string(screen.column()) + "\n";
    cells += board_.Read("MENU.TXT");
    for (const auto& entry : std::filesystem::directory_iterator(board_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("KLV", 0) == 0) cells += name + ":\n" + board_.Read(name);
    }
    for (const std::string& line : log.lines) cells += line + "\n";
    for (const int wait : pause.waits) cells += "wait " + std::to_string(wait) + "\n";
    return cells;
  }
  // Named gates that one thread opens and another waits for, each wait bounded.
  struct Gates {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> open;
    std::vector<std::string> timed_out;
    void Open(const std::string& gate) {
      std::lock_guard lock(mutex);
      open.insert(gate);
      changed.notify_all();
    }
    // Waits until one of `gates` is open.
    void Await(const std::vector<std::string>& gates) {
      std::unique_lock lock(mutex);
      const auto any_open = [&] {
        for (const std::string& gate : gates) {
          if (open.count(gate) > 0) return true;
        }
        return false;
      };
      if (!changed.wait_for(lock, std::chrono::seconds(20), any_open)) {
        timed_out.push_back(gates.front());
      }
    }
  };

  static constexpr const char* kInstalledMenu = "the installed menu\r\n";
  testing::TempDir board_{true};
  testing::FaultFileSystem files_;
  testing::FakeClock clock_;
  testing::FakeKeyboard keyboard_;
  testing::FakePause pause_;
  testing::FakeTone tone_;
  console::Screen screen_;
  testing::NoDisplay display_;
};

TEST_F(RunTest, ACleanRunSwapsTheMenuInAndShowsTheTotals) {
  Run();
  EXPECT_TRUE(MenuSwapped());
  EXPECT_FALSE(board_.Exists("MENU.TXT.NEW"));
  EXPECT_TRUE(Shows("Directories Updated: /M  Menu: MENU.TXT")) << Screen();
  EXPECT_NE(screen_.RowText(24).find("Totals:"), std::string::npos);
  EXPECT_NE(screen_.RowText(24).find("      5           400"), std::string::npos) << Screen();
  EXPECT_EQ(screen_.RowText(25), std::string(80, ' '));
  EXPECT_TRUE(pause_.waits.empty());
}

TEST_F(RunTest, AListingLongerThanTheReadBufferIsCountedWhole) {
  // About 320 KB: lines run over the end of the read buffer several times.
  board_.Write("DIR1.LST", Listing(8000, 7));
  Run();
  EXPECT_NE(board_.Read("MENU.TXT").find("  8,000    @X07         56,000"), std::string::npos);
}

TEST_F(RunTest, ALockedListingIsWaitedForAndThenCounted) {
  files_.Fail(Op::kOpenRead, "DIR1.LST", 70, 3);
  Run();
  EXPECT_EQ(pause_.waits, (std::vector<int>{4, 4, 4}));
  EXPECT_TRUE(MenuSwapped());
  EXPECT_NE(board_.Read("MENU.TXT").find("      3    @X07            300"), std::string::npos);
}

TEST_F(RunTest, ListingsCountedAheadShowAndWriteWhatCountingThemHereDoes) {
  // Listings whose count texts keep one length, grow (bytes past 9,999,999,999, files past
  // 999,999), run on to column 80, and grow and then shrink again.
  board_.Write("BOARD.CFG",
               "Test Board\r\nMENU.TXT,\r\n1,DIR1.LST,First\r\n2,DIR2.LST,Second\r\n"
               ";S\r\n3,DIR3.LST,Third\r\n4,NONE.LST,Missing\r\n5,DIR1.LST,Again\r\n"
               "6,DIR6.LST,Wraps\r\n7,DIR7.LST,Shrinks\r\n8,DIR8.LST,Million\r\n");
  board_.Write("DIR2.LST", Listing(11, 999999999));
  board_.Write("DIR3.LST", Listing(9000, 7));
  board_.Write("DIR6.LST", Listing(2000, 999999999));  // past 1e12: wraps
  board_.Write("DIR7.LST", Listing(12, -99999999) + Listing(3, 999999999));
  board_.Write("DIR8.LST", testing::ListingWithEmptyLines(1'000'000));
  // Which listings the threads count before the run gets to them varies from run to run;
  // none may change a byte, with header files or without.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"BOARD.CFG", "/M"}, std::vector<std::string>{"BOARD.CFG"}}) {
    const std::string counted_here = Record(arguments, 0);
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(Record(arguments, 2), counted_here) << arguments.size();
    }
  }
}

// A later directory whose listing is the header file of an earlier one: the run replaces
// that file with no wait, whatever the thread that counts ahead does meanwhile.
TEST_F(RunTest, AListingThatIsAnEarlierHeaderFileIsReplacedWithoutAWait) {
  board_.Write("BOARD.CFG",
               "Test Board\r\nMENU.TXT,\r\n1,DIR1.LST,First\r\n"
               "2,klvard.001,Header\r\n3,DIR3.LST,Third\r\n");
  board_.Write("DIR3.LST", Listing(2, 10));
  board_.Write("KLVARD.001", Listing(4, 10));
  const std::string counted_here = Record({"BOARD.CFG"}, 0);
  board_.Write("KLVARD.001", Listing(4, 10));
  // The run creates the header file once the thread reads the file it replaces, or has gone
  // past it; a thread reading it reads on once the run has created it.
  Gates gates;
  files_.OnCreate(
      [&gates](const std::string& name) {
        if (name == "KLVARD.001") gates.Await({"thread reading", "thread past"});
      },
      [&gates](const std::string& name) {
        if (name == "KLVARD.001") gates.Open("created");
      });
  const std::string with_threads = Record({"BOARD.CFG"}, 1, [&gates] {
    auto files = AgedFiles()();
    files->OnRead([&gates](const std::string& name) {
      if (name == "DIR3.LST") gates.Open("thread past");
      if (name != "klvard.001") return;
      gates.Open("thread reading");
      gates.Await({"created"});
    });
    return files;
  });
  EXPECT_EQ(with_threads, counted_here);
  EXPECT_TRUE(gates.timed_out.empty()) << gates.timed_out.front();
}

TEST_F(RunTest, AListingThePoolCouldNotCountIsCountedHere) {
  Services services{files_, clock_, keyboard_, pause_, tone_};
  services.ahead_files = [] {
    auto files = std::make_unique<testing::FaultFileSystem>();
    files->Fail(Op::kRead, "DIR1.LST", 57);
    return files;
  };
  services.ahead_workers = 2;
  RunKelvo({"BOARD.CFG", "/M"}, services, screen_, display_);
  EXPECT_GT(files_.Calls(Op::kRead, "DIR1.LST"), 0);
  EXPECT_NE(board_.Read("MENU.TXT").find("      3    @X07            300"), std::string::npos);
  EXPECT_NE(board_.Read("MENU.TXT").find("      2    @X07            100"), std::string::npos);
}

TEST_F(RunTest, ALockedMenuAtTheFinishIsWaitedForAndThenRenamed) {
  files_.Fail(Op::kRename, "MENU.TXT", 70, 2);
  Run();
  EXPECT_EQ(pause_.waits, (std::vector<int>{4, 4}));
  EXPECT_TRUE(MenuSwapped());
}

TEST_F(RunTest, AFatalErrorLeavesTheInstalledMenuAlone) {
  files_.Fail(Op::kOpenRead, "DIR2.LST", 61);
  Run();
  EXPECT_TRUE(Shows("(61)  Error:  Disk Full; Cannot Continue....")) << Screen();
  EXPECT_FALSE(MenuSwapped());
  EXPECT_TRUE(board_.Exists("MENU.TXT.NEW"));  // the work file stays under its work name
  EXPECT_EQ(files_.Calls(Op::kRename), 0);
  EXPECT_EQ(pause_.waits, std::vector<int>{5});
}

TEST_F(RunTest, AFileLockedForTooLongIsFatal) {
  files_.Fail(Op::kOpenRead, "DIR1.LST", 70);
  Run();
  // The missing colour files reset the budget to 50: 49 waits, then the fatal pause.
  EXPECT_EQ(pause_.waits.size(), 50u);
  EXPECT_TRUE(Shows("(70)  Error: Premission denied (SHARE) Cannot Continue")) << Screen();
  EXPECT_FALSE(MenuSwapped());
}

TEST_F(RunTest, AMenuThatCannotBeCreatedFinishesWithoutTouchingTheInstalledOne) {
  files_.Fail(Op::kCreate, "MENU.TXT.NEW", 75);
  Run();
  EXPECT_TRUE(Shows("** ERR: FILE MENU.TXT.NEW ON OPEN!   ERR:75")) << Screen();
  EXPECT_TRUE(Shows("** ERR: FILE ( MENU.TXT.NEW ) ON CLOSE 52")) << Screen();
  EXPECT_FALSE(MenuSwapped());
  EXPECT_EQ(files_.Calls(Op::kOpenRead, "DIR1.LST"), 0);
}

TEST_F(RunTest, AFailedCloseOfTheMenuCancelsTheSwap) {
  files_.Fail(Op::kClose, "MENU.TXT.NEW", 57);
  Run();
  EXPECT_TRUE(Shows("** ERR: FILE ( MENU.TXT.NEW ) ON CLOSE 57")) << Screen();
  EXPECT_FALSE(MenuSwapped());
}

TEST_F(RunTest, AFailedRenameIsReported) {
  files_.Fail(Op::kRename, "MENU.TXT", 75);
  Run();
  EXPECT_TRUE(Shows("** ERR: FILE ( MENU.TXT.NEW ) ON RENAME 75")) << Screen();
  EXPECT_FALSE(MenuSwapped());
}

TEST_F(RunTest, AListingThatCannotBeClosedFinishesTheRunEarly) {
  files_.Fail(Op::kClose, "DIR1.LST", 57);
  Run();
  EXPECT_TRUE(Shows("** ERR: FILE DIR1.LST ON CLOSE /1ST57")) << Screen();
  EXPECT_FALSE(MenuSwapped());  // the partial menu keeps its work name
  const std::string menu = board_.Read("MENU.TXT.NEW");
  EXPECT_EQ(menu.find("First"), std::string::npos);  // its row and the totals box are skipped
  EXPECT_EQ(menu.find("Totals"), std::string::npos);
  EXPECT_EQ(menu.substr(menu.size() - 6), "\r\n@XFF");
  EXPECT_EQ(files_.Calls(Op::kOpenRead, "DIR2.LST"), 0);
}

TEST_F(RunTest, AReadFailureEndsThatListingsCountAndTheRunGoesOn) {
  files_.Fail(Op::kRead, "DIR1.LST", 57);
  Run();
  EXPECT_TRUE(Shows("** ERR: FILE DIR1.LST ON READ57")) << Screen();
  EXPECT_TRUE(MenuSwapped());
  EXPECT_NE(board_.Read("MENU.TXT").find("Second"), std::string::npos);
}

TEST_F(RunTest, AColourFileWhoseReadsFailChangesNothingButTheColours) {
  board_.Write("BOARD.C.COL", "BOXTOP=@X1F\r\n");
  files_.Fail(Op::kRead, "BOARD.COL", 57);
  Run();
  EXPECT_FALSE(Shows("{missing}")) << Screen();
  EXPECT_TRUE(MenuSwapped());
  const std::string menu = board_.Read("MENU.TXT");
  EXPECT_NE(menu.find("      3    @X07            300"), std::string::npos) << menu;
  EXPECT_NE(menu.find("Second"), std::string::npos);
}

TEST_F(RunTest, EscStopsTheRunWithoutRenamingAnything) {
  keyboard_.escape_at = 12;
  Run();
  EXPECT_TRUE(Shows("User Requested ShutDown [Esc]ape Key Pressed. Bye!")) << Screen();
  EXPECT_FALSE(MenuSwapped());
  EXPECT_EQ(files_.Calls(Op::kRename), 0);
  EXPECT_EQ(files_.Calls(Op::kDelete), 0);
}

TEST_F(RunTest, ALockKeySwitchedOnIsSwitchedOffWithAToneAndTheRunGoesOn) {
  keyboard_.lock_press_at = 5;
  Run();
  EXPECT_EQ(tone_.lock_tones, 1);
  EXPECT_EQ(keyboard_.switched_off, 1);
  EXPECT_EQ(tone_.beeps, 0);
  EXPECT_TRUE(MenuSwapped());
}

TEST_F(RunTest, ASecondLineWithoutACommaShutsDownBeforeTheMenuExists) {
  board_.Write("BOARD.CFG", "Test Board\r\nMENU.TXT\r\n1,DIR1.LST,First\r\n");
  Run();
  EXPECT_TRUE(Shows("ERROR! HEADER PATH INFO MISSING IN CONFIG!")) << Screen();
  EXPECT_TRUE(Shows("User Requested ShutDown [Esc]ape Key Pressed. Bye!"));
  EXPECT_EQ(tone_.beeps, 1);
  EXPECT_FALSE(board_.Exists("MENU.TXT.NEW"));
  EXPECT_FALSE(MenuSwapped());
}

TEST_F(RunTest, ConfigLinesThatEndTheRun) {
  struct Case {
    const char* config;
    const char* shown;
  };
  const Case cases[] = {
      {"Test Board\r\nMENU.TXT,\r\n1,DIR1.LST\r\n", "(5)      Kelvo Program Fatal Error!"},
      {"Test Board\r\nMENU.TXT,\r\n ;S\r\n", "(5)      Kelvo Program Fatal Error!"},
      {"Test Board", "ERROR! HEADER PATH INFO MISSING IN CONFIG!"},
      {"", "ERROR! HEADER PATH INFO MISSING IN CONFIG!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    board_.Write("BOARD.CFG", c.config);
    screen_ = console::Screen();
    Run();
    EXPECT_TRUE(Shows(c.shown)) << Screen();
    EXPECT_FALSE(MenuSwapped());
  }
}

TEST_F(RunTest, AMissingConfigurationIsReported) {
  Run({"NOPE.CFG"});
  EXPECT_TRUE(Shows("** ERROR: CONFIG FILE (NOPE.CFG) NOT FOUND! ERR:53")) << Screen();
  EXPECT_FALSE(MenuSwapped());
}

TEST_F(RunTest, AnEmptyCommandLineIsReported) {
  Run({});
  EXPECT_TRUE(Shows("ERROR: COMMAND LINE PARM(s) MISSING")) << Screen();
  EXPECT_EQ(files_.Calls(Op::kOpenRead), 0);
}

TEST_F(RunTest, AFailedBackupIsReportedAndTheListingStillCountedInFull) {
  files_.Fail(Op::kCreate, "DIR1.LST.BAK", 75);
  Run({"BOARD.CFG", "/M", "/B"});
  EXPECT_TRUE(Shows("** ERR: FILE DIR1.LST.BAK ON BACKUP 75")) << Screen();
  EXPECT_NE(board_.Read("MENU.TXT").find("      3    @X07            300"), std::string::npos);
  EXPECT_EQ(board_.Read("DIR2.LST.BAK"), Listing(2, 50));
}

TEST_F(RunTest, AFailedBackupWriteIsReportedAndTheListingStillCountedInFull) {
  files_.Fail(Op::kWrite, "DIR1.LST.BAK", 57);
  Run({"BOARD.CFG", "/M", "/B"});
  EXPECT_TRUE(Shows("** ERR: FILE DIR1.LST.BAK ON BACKUP 57")) << Screen();
  EXPECT_NE(board_.Read("MENU.TXT").find("      3    @X07            300"), std::string::npos);
}

TEST_F(RunTest, ABackupCopiedLineByLineWaitsOutALockedWriteAndLosesNoLine) {
  // LF line ends, so that the lines are copied; about 320 KB, so that the backup is
  // written out several times, its second write found locked twice.
  const std::string listing = Listing(8000, 7);
  std::string lf_listing;
  for (const char c : listing) {
    if (c != '\r') lf_listing += c;
  }
  board_.Write("DIR1.LST", lf_listing);
  files_.Fail(Op::kWrite, "DIR1.LST.BAK", 70, 2, /*skip=*/1);
  Run({"BOARD.CFG", "/M", "/B"});
  EXPECT_EQ(pause_.waits, (std::vector<int>{4, 4}));
  EXPECT_TRUE(board_.Read("DIR1.LST.BAK") == listing) << board_.Read("DIR1.LST.BAK").size();
}

TEST_F(RunTest, AListingThatCannotBeReadAgainForItsBackupKeepsTheEarlierBackupAndItsCount) {
  // A last line without its line end: copied line by line, from a second reading.
  board_.Write("DIR1.LST", Listing(3, 100) + "no line end");
  board_.Write("DIR1.LST.BAK", "earlier\r\n");
  files_.Fail(Op::kRewind, "DIR1.LST", 57);
  Run({"BOARD.CFG", "/M", "/B"});
  EXPECT_TRUE(Shows("** ERR: FILE DIR1.LST.BAK ON BACKUP 57")) << Screen();
  EXPECT_EQ(board_.Read("DIR1.LST.BAK"), "earlier\r\n");
  EXPECT_NE(board_.Read("MENU.TXT").find("      3    @X07            300"), std::string::npos);
}

TEST_F(RunTest, AHeaderFileThatCannotBeCreatedFinishesTheRun) {
  files_.Fail(Op::kCreate, "KLV", 75);
  Run({"BOARD.CFG"});
  EXPECT_TRUE(Shows("** ERR: FILE KLVARD.001 ON OPEN!  ERR:75")) << Screen();
  EXPECT_TRUE(Shows("Directories Updated: 001    Menu: MENU.TXT")) << Screen();
  EXPECT_FALSE(MenuSwapped());
  EXPECT_EQ(board_.Read("MENU.TXT.NEW").find("Totals"), std::string::npos);
  EXPECT_EQ(files_.Calls(Op::kOpenRead, "DIR2.LST"), 0);
}

TEST_F(RunTest, AHeaderFileThatCannotBeClosedIsReportedAndTheRunGoesOn) {
  files_.Fail(Op::kClose, "KLVARD.001", 57);
  Run({"BOARD.CFG"});
  EXPECT_TRUE(Shows("** ERR: FILE KLVARD.001 ON CLOSE 57")) << Screen();
  EXPECT_TRUE(board_.Exists("KLVARD.002"));
  EXPECT_TRUE(Shows("Directories Updated: 002    Menu: MENU.TXT")) << Screen();
}

// The ways out that the end-to-end runs cannot make happen at will, with the exit
// status and the log's last line of each.
struct WayOut {
  const char* name;
  std::function<void(testing::FaultFileSystem&, testing::FakeKeyboard&)> arrange;
  int status;
  const char* last_line;
};

class WayOutTest : public RunTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WayOutTest, HasItsExitStatusAndOutcomeLine) {
  GetParam().arrange(files_, keyboard_);
  const RunOutcome outcome = Run();
  EXPECT_EQ(ExitStatus(outcome), GetParam().status);
  EXPECT_EQ(WhatBecameOfTheRun(outcome), GetParam().last_line);
}

// The outcome line tells the counts, the colours and the time it ended; a missing
// listing makes the outcome one to report.
TEST_F(RunTest, TheOutcomeLineCountsMissingListingsAndReportsAndTellsTheTime) {
  board_.Write("BOARD.CFG", "Test Board\r\nMENU.TXT,\r\n1,DIR1.LST,First\r\n2,NONE.LST,None\r\n");
  board_.Write("BOARD.C.COL", "BOXTOP=@X1F\r\n");
  clock_.now = {2026, 12, 25, 4, 0, 2};
  const RunOutcome outcome = Run();
  EXPECT_EQ(ExitStatus(outcome), kExitFinishedReported);
  EXPECT_EQ(OutcomeLine(outcome),
            "finished: MENU.TXT installed, 2 directories, 3 files, 300 bytes; 1 listing missing, "
            "0 errors reported; colours from BOARD.C.COL; ended 2026-12-25 04:00:02 after 0.0 s");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WayOutTest,
    ::testing::Values(
        WayOut{"MenuNotClosed",
               [](auto& files, auto&) { files.Fail(Op::kClose, "MENU.TXT.NEW", 57); }, 1,
               "finished with 1 error reported: the new menu stays MENU.TXT.NEW; MENU.TXT kept, "
               "2 directories, 5 files, 400 bytes"},
        WayOut{"MenuNotRenamed",
               [](auto& files, auto&) { files.Fail(Op::kRename, "MENU.TXT", 75); }, 1,
               "finished with 1 error reported: the new menu stays MENU.TXT.NEW; MENU.TXT kept, "
               "2 directories, 5 files, 400 bytes"},
        WayOut{"ListingNotRead", [](auto& files, auto&) { files.Fail(Op::kRead, "DIR1.LST", 57); },
               1,
               "finished with 1 error reported: MENU.TXT installed, 2 directories, 2 files, 100 "
               "bytes"},
        WayOut{"ListingNotClosed",
               [](auto& files, auto&) { files.Fail(Op::kClose, "DIR1.LST", 57); }, 2,
               "ended early, after 1 directory: MENU.TXT kept"},
        WayOut{"LockedTooLong",
               [](auto& files, auto&) { files.Fail(Op::kOpenRead, "DIR1.LST", 70); }, 2,
               "ended by error 70 (permission denied, locked by another program) opening DIR1.LST: "
               "MENU.TXT kept"},
        WayOut{"Esc", [](auto&, auto& keyboard) { keyboard.escape_at = 12; }, 3,
               "stopped by Esc: MENU.TXT kept"},
        // Where no menu stood before the run, none is said to be kept.
        WayOut{"EscWithNoMenuInstalled",
               [](auto& files, auto& keyboard) {
                 ASSERT_EQ(files.Delete("MENU.TXT"), 0);
                 keyboard.escape_at = 12;
               },
               3, "stopped by Esc: no menu was installed"},
        WayOut{"MenuNotRenamedWithNoMenuInstalled",
               [](auto& files, auto&) {
                 ASSERT_EQ(files.Delete("MENU.TXT"), 0);
                 files.Fail(Op::kRename, "MENU.TXT", 75);
               },
               1,
               "finished with 1 error reported: the new menu stays MENU.TXT.NEW; no menu was "
               "installed, 2 directories, 5 files, 400 bytes"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kelvo::run
