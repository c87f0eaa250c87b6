#pragma once

#include <memory>

#include "console/display.h"
#include "platform/keyboard.h"

namespace kelvo::platform {
class ConsoleOutput;
class Clock;
class Pause;
}  // namespace kelvo::platform

namespace kelvo::console {

class Screen;

/// The display chosen for the output, with the pause that goes with it.
struct DisplaySetup {
  /// Shows the screen model to the operator.
  std::unique_ptr<Display> display;
  /// The pause the run waits with. On a terminal it draws the screen first, so that the
  /// message announcing a wait or a fatal error is on view while the run waits.
  std::unique_ptr<platform::Pause> pause;
  /// How the keyboard gives the terminal back when the run stops or ends at once: with the
  /// bytes that undo the drawing, or as a log, which gets a last line instead.
  platform::TerminalHandback handback;
};

/// Where the reports go, and whether the log is wanted.
struct DisplayChoice {
  /// Standard error, for the reports: the error line's reports and what Display::Report
  /// is given, which the log has too. Without it they go to the log only.
  platform::ConsoleOutput* errors = nullptr;
  /// Only the reports are printed: no screen, no log.
  bool quiet = false;
  /// Standard error goes to the same file as standard output: the reports are not
  /// written to it twice.
  bool errors_share_output = false;
};

/// A smart terminal of at least 80 x 25 is drawn on; a smaller one gets a line that says
/// so, then the log, as does anything else. `pause` is the platform's pause, which the
/// setup's pause waits with; when the process was stopped and continued (`keyboard` tells)
/// the setup's pause draws the whole screen anew before it waits. The log's reports go to
/// `choice.errors` where it is given (after the final screen, on a terminal).
DisplaySetup MakeDisplay(platform::ConsoleOutput& output, const platform::Clock& clock,
                         platform::Pause& pause, Screen& screen,
                         platform::Keyboard* keyboard = nullptr, const DisplayChoice& choice = {});

}  // namespace kelvo::console
