/*
 * Runs a program in a detached tmux pane from a generated shell script, with files in the board's
 * parent folder as the link between the two. The constructor writes run.sh and starts tmux on it;
 * the script leaves the exit status, pid, stop marker and terminal modes as files, which the
 * waiting methods poll. What the pane shows is asked of tmux afresh on each call. ModesRestored
 * belongs after WaitForExit, because the script makes the status file appear last.
 */
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "e2e/tmux_pane.h"

namespace kelvo::e2e {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

int Shell(const std::string& command, std::string* out) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  // Reads to the end before pclose, since closing the pipe early could end the command with
  // SIGPIPE and change its status.
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, count);
  }
  const int status = ::pclose(pipe);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveCommand(const std::string& name) {
  return Shell("command -v " + name + " >/dev/null 2>&1") == 0;
}

bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // A condition that already holds returns without sleeping. The clock is read only between calls,
  // so a slow `done` can overrun the deadline.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TmuxPane::TmuxPane(const ScratchBoard& board, const std::string& arguments, const Options& options)
    : root_(board.dir().parent_path()) {
  // A socket of its own for each pane: a pane on the same board right after another could
  // otherwise reach the server that the earlier one's kill-server is still taking down.
  static int panes = 0;
  socket_ = (root_ / ("tmux" + std::to_string(++panes) + ".socket")).string();
  // What an earlier pane on the same board left must not pass for this one's.
  for (const char* stale : {"status", "status.new", "pid", "stopped", "continue"}) {
    fs::remove(root_ / stale);
  }
  const std::string program = Quote(options.program) + " " + arguments;
  // The script outlives the Ctrl-C meant for the program, which gets it with its default
  // action.
  std::string script = "trap : INT\n";
  script += "cd " + Quote(board.dir().string()) + " || exit 1\n";
  script += "LC_ALL=" + options.locale + " TERM=tmux-256color; export LC_ALL TERM\n";
  script += "stty -g >" + File("stty.before") + "\n";
  if (options.background) {
    // `wait $!` returns the program's own status, which the shared `echo $?` below then records.
    script += program + " &\necho $! >" + File("pid") + "\nwait $!\n";
  } else if (options.job_control) {
    // 148: the job was stopped by SIGTSTP; `fg` gives its status once it ends or stops.
    script += "set -m\n" + program + "\nstatus=$?\nwhile [ $status = 148 ]; do\n";
    // The modes are written before "stopped" appears, so WaitForStop never compares a half-written
    // file.
    script += "  stty -g >" + File("stty.stopped") + "; touch " + File("stopped") + "\n";
    script += "  while [ ! -e " + File("continue") + " ]; do sleep 0.05; done\n";
    // Both markers go before `fg`; a "continue" left behind would resume the next stop at once.
    script += "  rm -f " + File("continue") + " " + File("stopped") + "\n";
    // The subshell sets $? again, which otherwise would hold the loop's status.
    script += "  fg\n  status=$?\ndone\n(exit $status)\n";
  } else {
    script += program + "\n";
  }
  script += "echo $? >" + File("status.new") + "\n";
  script += "stty -g >" + File("stty.after") + "\n";
  // The rename shows the status only once it is complete; WaitForExit could otherwise pass an
  // empty text to std::stoi, which throws.
  script += "mv " + File("status.new") + " " + File("status") + "\n";
  script += "exec sleep 120\n";  // ends with the pane, or soon after a pane lost early
  WriteFile(root_ / "run.sh", script);
  // Quoted twice: File for the shell inside the pane, Quote for the one that starts tmux.
  started_ = Tmux("new-session -d -s kelvo -x " + std::to_string(options.columns) + " -y " +
                  std::to_string(options.rows) + " " + Quote("sh " + File("run.sh"))) == 0;
}

TmuxPane::~TmuxPane() { Tmux("kill-server"); }

testing::AnsiGrid TmuxPane::Grid() const { return testing::GridOfCapture(Capture()); }

bool TmuxPane::WaitForText(const std::string& text) const {
  return WaitUntil([&] { return Text().find(text) != std::string::npos; });
}

int TmuxPane::WaitForExit() const {
  if (!WaitUntil([&] { return fs::exists(root_ / "status"); })) return -1;
  return std::stoi(ReadFile(root_ / "status"));
}

std::string TmuxPane::Cursor() const {
  std::string cursor =
      Output("display-message -p -t kelvo '#{cursor_x},#{cursor_y},#{cursor_flag}'");
  while (!cursor.empty() && cursor.back() == '\n') cursor.pop_back();
  return cursor;
}

bool TmuxPane::ModesRestored() const {
  const std::string before = ReadFile(root_ / "stty.before");
  // An empty first reading fails, as two empty readings would compare equal.
  return !before.empty() && before == ReadFile(root_ / "stty.after");
}

pid_t TmuxPane::ProgramPid() const {
  // Waits for content, not mere existence: the shell creates the file before echo fills it.
  if (!WaitUntil([&] { return !ReadFile(root_ / "pid").empty(); })) return -1;
  return static_cast<pid_t>(std::stol(ReadFile(root_ / "pid")));
}

bool TmuxPane::WaitForStop() const {
  if (!WaitUntil([&] { return fs::exists(root_ / "stopped"); })) return false;
  const std::string before = ReadFile(root_ / "stty.before");
  return !before.empty() && before == ReadFile(root_ / "stty.stopped");
}

void TmuxPane::Continue() const { WriteFile(root_ / "continue", ""); }

int TmuxPane::Tmux(const std::string& arguments, std::string* out) const {
  // Dropping TMUX and reading no configuration keep the developer's own tmux out of the test.
  return Shell(
      "env -u TMUX tmux -u -S " + Quote(socket_) + " -f /dev/null " + arguments + " 2>/dev/null",
      out);
}

std::string TmuxPane::Output(const std::string& arguments) const {
  std::string out;
  Tmux(arguments, &out);
  return out;
}

void ExpectPaneShows(const TmuxPane& pane, const PaneCells& want) {
  const testing::AnsiGrid grid = pane.Grid();
  EXPECT_EQ(grid.unknown, 0);
  EXPECT_EQ(grid.control_bytes, 0);
  std::string differences;
  std::string wanted_text;
  int count = 0;
  for (int row = 1; row <= static_cast<int>(want.size()); ++row) {
    for (int column = 1; column <= static_cast<int>(want[row - 1].size()); ++column) {
      const testing::AnsiCell& expected = want[row - 1][column - 1];
      const testing::AnsiCell& got = grid.At(row, column);
      wanted_text += expected.glyph;
      // Only a mismatch raises the count, and past ten it is counted but not listed: 13 differing
      // cells give ten lines and a count of 13.
      if (got == expected || ++count > 10) continue;
      differences += "  row " + std::to_string(row) + ", column " + std::to_string(column) +
                     ": pane " + ::testing::PrintToString(got) + ", expected " +
                     ::testing::PrintToString(expected) + "\n";
    }
    wanted_text += "\n";
  }
  EXPECT_EQ(count, 0) << differences << "pane:\n" << pane.Text() << "expected:\n" << wanted_text;
}

}  // namespace kelvo::e2e
