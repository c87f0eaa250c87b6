#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace kelvo::console {

/// What a terminal shows of the screen model: its cells and its cursor.
struct Frame {
  /// The cells, indexed [row - 1][column - 1].
  std::array<std::array<Cell, kColumns>, kRows> cells{};
  int cursor_row = 1;     ///< 1 to 25
  int cursor_column = 1;  ///< 1 to 80
  /// Frames are equal when every cell and the cursor are.
  bool operator==(const Frame&) const = default;
};

/// The current cells and cursor of `screen`.
Frame FrameOf(const Screen& screen);

/// How code page 437 bytes reach the terminal.
enum class Glyphs {
  kUtf8,   ///< as their Unicode glyphs in UTF-8
  kAscii,  ///< as plain ASCII stand-ins
};

/// The escape-sequence bytes that turn a terminal showing `last` in its top-left 80 x 25
/// cells into one showing `next`; `last` nullptr means the terminal's cells are unknown, so
/// every cell is drawn. Only changed cells are sent, a colour sequence only where the colours
/// change, and the cursor is put on `next`'s cursor last. The pen's colours are taken as
/// unknown at the start, so the bytes need no state of an earlier call. The bottom-right cell
/// is written with automatic margins off, so the terminal never scrolls. Returns "" when
/// there is nothing to change.
std::string RenderFrame(const Frame* last, const Frame& next, Glyphs glyphs);

}  // namespace kelvo::console
