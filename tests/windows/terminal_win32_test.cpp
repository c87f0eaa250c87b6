// The real kelvo.exe in a real console: wine gives a program in a pseudo-terminal an
// 80 x 25 console, here a detached tmux pane; the pane is captured with its colours and
// compared cell by cell with the screen model of the same run made in-process.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "console/ansi_grid.h"
#include "console/screen.h"
#include "e2e/board_run.h"
#include "platform/file_system.h"
#include "run/board_run.h"
#include "support/fake_services.h"
#include "support/no_display.h"
#include "windows/file_holder.h"

namespace kelvo::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(KELVO_SOURCE_DIR) / "tests" / "e2e" / "terminal";
constexpr auto kPatience = std::chrono::seconds(60);

// The host's (Unix) name of a Windows path, where wine runs the tests; empty elsewhere.
std::string UnixName(const fs::path& path) {
  using Converter = char*(CDECL*)(const wchar_t*);
  const FARPROC found =
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
  // The address is that of a function of this type: the cast through void* says so.
  const auto convert = reinterpret_cast<Converter>(reinterpret_cast<void*>(found));
  if (!convert) return "";
  char* name = convert(fs::absolute(path).wstring().c_str());
  if (!name) return "";
  std::string unix_name(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return unix_name;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// What the operator does during the run, keys as tmux send-keys takes them: types
// `keys` once the pane shows `when_shown`, and once it then shows `then_shown`, waits for
// the test's `let_go` and types `after` (if any).
struct Typing {
  std::string when_shown, keys;
  std::string then_shown, after;
  std::function<void()> let_go;
  bool to_log = false;  ///< kelvo's standard output and error go to `root`/log, read for the texts
};

// Waits up to kPatience for file `name`.
bool WaitForFile(const fs::path& name) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!fs::exists(name)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// Runs kelvo.exe on `config` in `board` in a detached 80 x 25 tmux pane, through a shell
// script that the host runs (wine's `start /unix`), types `typing` if given, and leaves
// the pane's capture with colours in `root`/capture and its cursor in `root`/cursor;
// "none" in `root`/done when tmux is not installed.
bool RunInPane(const fs::path& root, const fs::path& board, const std::string& config,
               const Typing* typing = nullptr) {
  const std::string unix_root = UnixName(root);
  auto at = [&](const char* name) { return Quote(unix_root + "/" + name); };
  std::string script = "PATH=/usr/local/bin:/usr/bin:/bin; export PATH\n";
  script += "command -v tmux >/dev/null 2>&1 || { echo none >" + at("done") + "; exit 0; }\n";
  // The server's socket stays out of the board: Windows cannot remove a socket file.
  script += "socket=$(mktemp -u \"${TMPDIR:-/tmp}/kelvo-tmux.XXXXXX\")\n";
  script += "tmux() { command tmux -S \"$socket\" -f /dev/null \"$@\"; }\n";
  const bool to_log = typing && typing->to_log;
  // The pane's shell outlives a Ctrl-C meant for kelvo.
  const std::string kelvo = "trap : INT; cd " + Quote(UnixName(board)) + " && " +
                            Quote(KELVO_WINE_RUN) + " " + Quote(KELVO_BINARY) + " " + config +
                            (to_log ? " >" + at("log") + " 2>&1" : "") + "; echo $? >" +
                            at("status") + "; exec sleep 120";
  script += "tmux new-session -d -s kelvo -x 80 -y 25 " + Quote(kelvo) + "\n";
  auto wait_for_text = [&](const std::string& text) {
    const std::string shown =
        to_log ? "cat " + at("log") + " 2>/dev/null" : "tmux capture-pane -p -t kelvo";
    return "i=0; until " + shown + " | grep -qF " + Quote(text) +
           " || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done\n";
  };
  if (typing) {
    script += wait_for_text(typing->when_shown);
    script += "tmux send-keys -t kelvo " + typing->keys + "\n";
    script += wait_for_text(typing->then_shown);
    script += "echo >" + at("typed") + "\n";
    script += "i=0; until [ -f " + at("let-go") +
              " ] || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done\n";
    if (!typing->after.empty()) script += "tmux send-keys -t kelvo " + typing->after + "\n";
  }
  script += "i=0; while [ ! -f " + at("status") +
            " ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n";
  script += "sleep 0.5\n";  // the pane takes in the last of what kelvo wrote
  script += "tmux capture-pane -p -e -N -t kelvo >" + at("capture") + "\n";
  script += "tmux display-message -p -t kelvo '#{cursor_x},#{cursor_y}' >" + at("cursor") + "\n";
  script += "tmux kill-server; rm -f \"$socket\"\n";
  script += "echo ran >" + at("done") + "\n";
  WriteFile(root / "pane.sh", script);
  const std::string start = "start /unix /bin/sh " + UnixName(root / "pane.sh");
  if (std::system(start.c_str()) != 0) return false;
  if (typing && WaitForFile(root / "typed")) {
    typing->let_go();
    WriteFile(root / "let-go", "");
  }
  return WaitForFile(root / "done");
}

// The in-process run of the same board: its final screen.
console::Screen ModelScreen(const std::string& config) {
  ScratchBoard board;
  board.CopyFrom(kFixture);
  const fs::path previous = fs::current_path();
  fs::current_path(board.dir());
  auto files = platform::FileSystem::Create();
  testing::FakeClock clock;
  testing::FakeTone tone;
  testing::FakeKeyboard keyboard;
  testing::FakePause pause;
  run::Services services{*files, clock, keyboard, pause, tone};
  testing::NoDisplay display;
  console::Screen screen;
  run::RunKelvo({config}, services, screen, display);
  fs::current_path(previous);
  return screen;
}

TEST(WindowsTerminalTest, TheConsoleShowsTheModelsScreenAndTheCursorEndsOnRow25) {
  if (UnixName(".").empty()) GTEST_SKIP() << "not under wine: no tmux to run a console in";
  ScratchBoard board;
  board.CopyFrom(kFixture);
  const fs::path root = board.dir().parent_path();
  ASSERT_TRUE(RunInPane(root, board.dir(), "TERM001.CFG")) << "the pane script did not finish";
  if (ReadFile(root / "done").rfind("none", 0) == 0) GTEST_SKIP() << "tmux is not installed";
  EXPECT_EQ(ReadFile(root / "status"), "0\n");

  const console::Screen model = ModelScreen("TERM001.CFG");
  const testing::AnsiGrid grid = testing::GridOfCapture(ReadFile(root / "capture"));
  EXPECT_EQ(grid.unknown, 0);
  EXPECT_EQ(grid.control_bytes, 0);
  std::string differences;
  int count = 0;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const testing::AnsiCell want = testing::ExpectedCell(model.At(row, column), true);
      testing::AnsiCell got = grid.At(row, column);
      // The console's own colours are grey on black, which the pane shows as its defaults.
      if (got.foreground == 39) got.foreground = 37;
      if (got.background == 49) got.background = 40;
      if (got == want || ++count > 10) continue;
      differences += "  row " + std::to_string(row) + ", column " + std::to_string(column) +
                     ": pane '" + got.glyph + "' " + std::to_string(got.foreground) + "/" +
                     std::to_string(got.background) + ", model '" + want.glyph + "' " +
                     std::to_string(want.foreground) + "/" + std::to_string(want.background) + "\n";
    }
  }
  EXPECT_EQ(count, 0) << differences << ReadFile(root / "capture");
  EXPECT_EQ(ReadFile(root / "cursor"), "0,24\n");
}

TEST(WindowsTerminalTest, EscDuringAWaitForAHeldListingStopsTheRunAndRenamesNothing) {
  if (UnixName(".").empty()) GTEST_SKIP() << "not under wine: no tmux to run a console in";
  ScratchBoard board;
  board.CopyFrom(kFixture);
  const fs::path root = board.dir().parent_path();
  testing::FileHolder holder(board.dir() / "lists" / "DIR12.LST", testing::HoldKind::kNoSharing);
  ASSERT_TRUE(holder.held());
  // Esc ends the wait and the run stops there, in order, while the listing stays held.
  // Nothing is typed after it: the pane's shell would echo it.
  const Typing esc{"Waiting for File ....  = 49", "Escape", "User Requested ShutDown", "",
                   [&] { holder.Release(); }};
  ASSERT_TRUE(RunInPane(root, board.dir(), "TERM001.CFG", &esc))
      << "the pane script did not finish";
  if (ReadFile(root / "done").rfind("none", 0) == 0) GTEST_SKIP() << "tmux is not installed";
  EXPECT_EQ(ReadFile(root / "status"), "0\n");
  const std::string capture = ReadFile(root / "capture");
  EXPECT_NE(capture.find("User Requested ShutDown [Esc]ape Key Pressed. Bye!"), std::string::npos)
      << capture;
  EXPECT_EQ(ReadFile(root / "cursor"), "0,24\n");
  EXPECT_TRUE(board.Exists("menus/general/all-file-areas-menu.txt.NEW"));
  EXPECT_EQ(board.Read("menus/general/all-file-areas-menu.txt"),
            ReadFile(kFixture / "menus" / "general" / "all-file-areas-menu.txt"));
  EXPECT_FALSE(board.Exists("headers/conference-one/KLV001.013"));
  EXPECT_EQ(capture.find("Waiting for File ....  = 48"), std::string::npos) << capture;
}

TEST(WindowsTerminalTest, ACtrlCDuringAWaitStopsTheRunInOrderWithALastLineInTheLog) {
  if (UnixName(".").empty()) GTEST_SKIP() << "not under wine: no tmux to run a console in";
  ScratchBoard board;
  board.CopyFrom(kFixture);
  const fs::path root = board.dir().parent_path();
  testing::FileHolder holder(board.dir() / "lists" / "DIR12.LST", testing::HoldKind::kNoSharing);
  ASSERT_TRUE(holder.held());
  // Ctrl-C ends the wait for the held listing at once and stops the run as Esc does.
  Typing ctrl_c{"Waiting for File ....  = 49", "C-c", "stopped by SIGINT", "", [] {}};
  ctrl_c.to_log = true;
  ASSERT_TRUE(RunInPane(root, board.dir(), "TERM001.CFG", &ctrl_c))
      << "the pane script did not finish";
  if (ReadFile(root / "done").rfind("none", 0) == 0) GTEST_SKIP() << "tmux is not installed";
  EXPECT_EQ(ReadFile(root / "status"), "0\n");
  const std::string log = ReadFile(root / "log");
  EXPECT_EQ(log.find("Waiting for File ....  = 48"), std::string::npos) << log;
  const std::size_t last = log.rfind('\n', log.size() - 2);
  ASSERT_NE(last, std::string::npos) << log;
  EXPECT_EQ(log.substr(last + 1).rfind("stopped by SIGINT: ", 0), 0u) << log;
  EXPECT_EQ(board.Read("menus/general/all-file-areas-menu.txt"),
            ReadFile(kFixture / "menus" / "general" / "all-file-areas-menu.txt"));
}

}  // namespace
}  // namespace kelvo::e2e
