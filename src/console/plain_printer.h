#pragma once

#include <string_view>

#include "console/display.h"

namespace kelvo::platform {
class ConsoleOutput;
}

namespace kelvo::console {

/// Kelvo's log, for an output that is not a terminal: the lines the run logs and the
/// messages it shows, one text line each, with no escape sequence.
class PlainPrinter {
 public:
  /// Prints to `output`, in UTF-8 when it takes UTF-8 and in ASCII stand-ins otherwise.
  explicit PlainPrinter(platform::ConsoleOutput& output);

  /// Prints the CP437 `line` without the blanks at its end, followed by "\n".
  void Print(std::string_view line);
  /// Prints `line`, text of the host's own such as a folder's name, followed by "\n": as
  /// it is to a UTF-8 output, with "?" for every byte beyond ASCII otherwise, and "?" for
  /// every control byte either way.
  void PrintHost(std::string_view line);
  /// Prints `text` trimmed of blanks at both ends, `detail` after it in brackets; skips a
  /// message that is blank.
  void PrintMessage(std::string_view text, std::string_view detail);

 private:
  platform::ConsoleOutput& output_;
  bool utf8_;
};

}  // namespace kelvo::console
