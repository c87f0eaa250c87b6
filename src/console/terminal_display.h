#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/terminal_renderer.h"

namespace kelvo::platform {
class Clock;
class ConsoleOutput;
}  // namespace kelvo::platform

namespace kelvo::console {

/// Draws the screen model in the top-left 80 x 25 cells of a terminal, sending only what
/// changed since the last drawing.
///
/// From construction the terminal is cleared and its cursor hidden; after Finish, or at
/// destruction when Finish never came, it shows the last state drawn with the colours reset
/// and the cursor shown on row 25.
class TerminalDisplay : public Display {
 public:
  /// Clears the terminal and hides its cursor.
  TerminalDisplay(platform::ConsoleOutput& output, const platform::Clock& clock);
  /// Leaves the terminal in its ordinary state if Finish did not.
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  /// Draws `screen` unless the last drawing is less than kMillisecondsBetweenDraws old.
  void Refresh(const Screen& screen) override;
  /// Draws `screen`, then resets the colours and shows the cursor at row 25, column 1.
  void Finish(const Screen& screen) override;
  /// Draws `screen` now.
  void Draw(const Screen& screen);
  /// Clears the terminal, hides its cursor again and draws all of `screen`.
  void Redraw(const Screen& screen) override;
  /// The bytes that leave the terminal in its ordinary state: the colours reset and the
  /// cursor shown at row 25, column 1.
  static std::string RestoreBytes();

  /// The least time between two drawings of Refresh: about 20 a second.
  static constexpr std::int64_t kMillisecondsBetweenDraws = 50;

 private:
  void Restore();

  platform::ConsoleOutput& output_;
  const platform::Clock& clock_;
  Glyphs glyphs_;
  std::optional<Frame> shown_;
  std::int64_t last_draw_ms_ = 0;
  bool finished_ = false;
};

}  // namespace kelvo::console
