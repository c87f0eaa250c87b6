#pragma once

#include <array>
#include <string_view>

#include "console/screen.h"

namespace kelvo::view {

/// One row of a caller's 80-column screen.
using Row = std::array<console::Cell, console::kColumns>;

/// Receives the rows of a laid-out display file, top to bottom, each once it is final.
class RowSink {
 public:
  virtual ~RowSink() = default;
  /// The next row.
  virtual void TakeRow(const Row& row) = 0;
};

/// Lays a display file out as a caller's screen ends up showing it: from its last "@CLS@"
/// on (the text before it is cleared away at once), 80 columns with the terminal's wrap
/// (a character written in column 80 sends the next one, not the line end, to a new row),
/// tab stops every eight columns, colours from the "@X" codes with save and restore. A
/// background of 8 or more blinks over its colour less 8. Cells that nothing is written to
/// stay blank in the colours of that "@CLS@", else light grey on black. Rows go to `sink`
/// as they are finished; a last row that nothing was written on is not sent.
void LayDisplayText(std::string_view text, RowSink& sink);

/// The cell that shows `byte` in `colour`.
console::Cell CellOf(std::uint8_t byte, std::uint8_t colour);

}  // namespace kelvo::view
