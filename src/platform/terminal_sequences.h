#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::platform {

/// One step of drawing on a console, read from the bytes of the status screen.
struct ConsoleStep {
  enum class Kind {
    kText,        ///< `text` (UTF-8) at the cursor, which moves past it
    kMoveTo,      ///< the cursor to `row`, `column` (from 1)
    kClear,       ///< every cell blank in the current colours
    kColours,     ///< `foreground` (0 to 15), `background` (0 to 7) and `blink` from now on
    kShowCursor,  ///< the cursor shown
    kHideCursor,  ///< the cursor hidden
  };
  Kind kind = Kind::kText;
  std::string text;
  int row = 1, column = 1;
  int foreground = 7, background = 0;  ///< PC colour numbers
  bool blink = false;

  /// A step of `kind` with the other members as they start.
  static ConsoleStep Of(Kind kind) {
    ConsoleStep step;
    step.kind = kind;
    return step;
  }
  friend bool operator==(const ConsoleStep&, const ConsoleStep&) = default;
};

/// Turns the escape sequences that Kelvo's terminal display sends (cursor position, clear,
/// colours, cursor shown or hidden, automatic margins) into steps for a console that is
/// drawn through calls rather than sequences. Other sequences are dropped. A sequence split
/// between two writes is read once it is complete.
class TerminalSequenceReader {
 public:
  /// Reads `bytes`; appends the steps they complete to `steps`.
  void Feed(std::string_view bytes, std::vector<ConsoleStep>* steps);

 private:
  void Finish(std::vector<ConsoleStep>* steps);
  void SelectGraphics(std::vector<ConsoleStep>* steps);

  std::string sequence_;  // an escape sequence not yet complete, from its ESC
  ConsoleStep pen_ = ConsoleStep::Of(ConsoleStep::Kind::kColours);
};

}  // namespace kelvo::platform
