#pragma once

// A program run in a detached 80 x 25 tmux pane, for the terminal tests.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/ansi_grid.h"
#include "e2e/board_run.h"

namespace kelvo::e2e {

/// The longest any step of the terminal tests waits for a program or tmux.
inline constexpr auto kPatience = std::chrono::seconds(20);

/// `text` quoted for the shell.
std::string Quote(const std::string& text);
/// Runs `command` through the shell, keeping its standard output; returns its exit status.
int Shell(const std::string& command, std::string* out = nullptr);
/// True when the shell finds the command `name`.
bool HaveCommand(const std::string& name);
/// Waits until `done` holds, looking every 50 ms; false when kPatience ran out.
bool WaitUntil(const std::function<bool()>& done);

/// A program (kelvo unless told otherwise) run in a pane of a detached tmux session
/// on a server of its own (its socket beside the board), from a script that notes the
/// terminal's modes before and after it and then sleeps, so that the pane keeps showing
/// what the program left.
class TmuxPane {
 public:
  struct Options {
    std::string locale = "C.UTF-8";
    bool background = false;  ///< run the program as `program &` so that its pid is known
    int columns = 80, rows = 25;
    std::string program = KELVO_BINARY;
    /// Run the program as a job of a shell with job control: a Ctrl-Z stops it, the script
    /// then notes the terminal's modes and touches "stopped", and once the test calls
    /// Continue() it brings the job back with `fg`.
    bool job_control = false;
  };

  /// Starts `options.program` with `arguments` (passed through the shell) in the board.
  TmuxPane(const ScratchBoard& board, const std::string& arguments, const Options& options);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool started() const { return started_; }
  /// The pane's rows with their colour sequences.
  std::string Capture() const { return Output("capture-pane -p -e -N -t kelvo"); }
  /// The pane's text.
  std::string Text() const { return Output("capture-pane -p -N -t kelvo"); }
  /// The pane's text with the lines that scrolled off it, wrapped lines joined; with their
  /// colour sequences when `colours`.
  std::string History(bool colours = false) const {
    return Output(std::string("capture-pane -p -J -S - -N") + (colours ? " -e" : "") + " -t kelvo");
  }
  /// The pane's cells, read back from Capture().
  testing::AnsiGrid Grid() const;
  bool WaitForText(const std::string& text) const;
  void Keys(const std::string& keys) const { Tmux("send-keys -t kelvo " + keys); }
  /// Waits for the program to end; its exit status, or -1 when it did not end in time.
  int WaitForExit() const;
  /// Cursor column and row (from 0) and whether it is shown, as "x,y,shown".
  std::string Cursor() const;
  bool ModesRestored() const;
  /// The pid of a program started in the background.
  pid_t ProgramPid() const;
  /// Waits until a job-control program is stopped; true when it stopped, its terminal
  /// modes then as they were before it.
  bool WaitForStop() const;
  /// Has the script bring a stopped job-control program back with `fg`.
  void Continue() const;

 private:
  std::string File(const std::string& name) const { return Quote((root_ / name).string()); }
  int Tmux(const std::string& arguments, std::string* out = nullptr) const;
  std::string Output(const std::string& arguments) const;

  std::filesystem::path root_;
  std::string socket_;
  bool started_ = false;
};

/// What a pane should show, cell by cell, indexed [row - 1][column - 1].
using PaneCells = std::vector<std::vector<testing::AnsiCell>>;

/// Every cell of the pane shows the cell of `want`: the same character in the same colours;
/// and the capture holds nothing the grid does not know.
void ExpectPaneShows(const TmuxPane& pane, const PaneCells& want);

}  // namespace kelvo::e2e
