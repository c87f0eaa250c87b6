/*
 * Keeps a terminal in step with the screen model by sending the difference from the frame last
 * drawn, kept in shown_. Refresh and Finish both go through Draw, Refresh only when enough time
 * has passed. The constructor takes over the terminal, and the destructor gives it back unless
 * Finish has done so.
 */
#include "console/terminal_display.h"

#include <string>

#include "console/screen.h"
#include "platform/clock.h"
#include "platform/console_output.h"

namespace kelvo::console {
namespace {

constexpr const char* kResetColours = "\x1b[0m";
constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";
constexpr const char* kClearAll = "\x1b[H\x1b[2J";
// Row 25, column 1: where the shell's prompt goes after the run, on the screen's last row,
// without scrolling the screen away.
constexpr const char* kLastRow = "\x1b[25;1H";

}  // namespace

TerminalDisplay::TerminalDisplay(platform::ConsoleOutput& output, const platform::Clock& clock)
    : output_(output), clock_(clock), glyphs_(output.IsUtf8() ? Glyphs::kUtf8 : Glyphs::kAscii) {
  output_.Write(std::string(kResetColours) + kHideCursor + kClearAll);
}

TerminalDisplay::~TerminalDisplay() {
  if (!finished_) Restore();
}

void TerminalDisplay::Refresh(const Screen& screen) {
  // A skipped call is not queued: its changes go out with the next drawing. The first call draws
  // at once, as shown_ is empty.
  if (shown_ && clock_.SteadyMilliseconds() - last_draw_ms_ < kMillisecondsBetweenDraws) return;
  Draw(screen);
}

void TerminalDisplay::Finish(const Screen& screen) {
  Draw(screen);
  Restore();
  finished_ = true;
}

void TerminalDisplay::Draw(const Screen& screen) {
  Frame next = FrameOf(screen);
  const std::string bytes = RenderFrame(shown_ ? &*shown_ : nullptr, next, glyphs_);
  if (!bytes.empty()) output_.Write(bytes);
  shown_ = next;
  last_draw_ms_ = clock_.SteadyMilliseconds();
}

void TerminalDisplay::Redraw(const Screen& screen) {
  output_.Write(std::string(kResetColours) + kHideCursor + kClearAll);
  // Forgets the old frame: compared with it, unchanged cells would be left out and stay blank on
  // the cleared terminal.
  shown_.reset();
  Draw(screen);
}

std::string TerminalDisplay::RestoreBytes() {
  return std::string(kResetColours) + kLastRow + kShowCursor;
}

void TerminalDisplay::Restore() { output_.Write(RestoreBytes()); }

}  // namespace kelvo::console
