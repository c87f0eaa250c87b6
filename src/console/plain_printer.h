#pragma once

#include <string_view>

#include "console/screen.h"

namespace kelvo::platform {
class ConsoleOutput;
}

namespace kelvo::console {

/// Shows the status screen on an output that is not a terminal: one line of text for
/// every finished table row, error line and status message, with no escape sequence.
class PlainPrinter : public LineListener {
 public:
  /// Prints to `output`, in UTF-8 when it takes UTF-8 and in ASCII stand-ins otherwise.
  explicit PlainPrinter(platform::ConsoleOutput& output);

  /// Prints `text` trimmed of blanks at both ends and followed by "\n"; skips it when
  /// nothing is left or when it is a line of the screen's frame (box characters only).
  void OnLineEnd(int row, std::string_view text) override;

 private:
  platform::ConsoleOutput& output_;
  bool utf8_;
};

}  // namespace kelvo::console
