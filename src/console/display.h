#pragma once

#include <string_view>

namespace kelvo::console {

class Screen;

/// What a message shown on the status screen is.
enum class MessageKind {
  kStatus,       ///< a message in the status window
  kErrorReport,  ///< a failure report on the error line
};

/// Shows the screen model to the operator: drawn on a terminal, or as a log.
class Display {
 public:
  virtual ~Display() = default;
  /// Brings the operator's view up to date; cheap to call often (it may skip drawing).
  virtual void Refresh(const Screen& screen) = 0;
  /// Draws the whole screen anew, as if nothing were on the terminal: after the terminal
  /// was given to another program and taken back.
  virtual void Redraw(const Screen&) {}
  /// Draws the final state at the end of the run.
  virtual void Finish(const Screen& screen) = 0;
  /// Adds a CP437 line to the run's log; a display that draws the screen keeps none.
  virtual void Log(std::string_view) {}
  /// Adds a line of the host's own text (a command line, a folder) to the run's log.
  virtual void LogHostLine(std::string_view) {}
  /// Reports a CP437 line that tells of something gone wrong: on standard error, also
  /// when the run is quiet.
  virtual void Report(std::string_view) {}
  /// Reports a line of advice to the operator (what to run instead): as Report, but also
  /// after the final screen on a terminal.
  virtual void Advise(std::string_view line) { Report(line); }
  /// Told about every message the run shows on the status screen (but the progress
  /// messages), for a log that keeps them: `text` is the message as shown, in CP437;
  /// `detail` what the screen has no room for, such as the file a wait is for (empty
  /// when there is nothing).
  virtual void Message(MessageKind, std::string_view /*text*/, std::string_view /*detail*/) {}
};

}  // namespace kelvo::console
