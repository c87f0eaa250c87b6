/*
 * Lays display text out on rows of cells in two passes. The first finds the last clear and the
 * colours there; the second starts after it and moves a `Cursor`, which hands each row to the sink
 * once nothing more can be written on it.
 */
#include "view/text_grid.h"

#include <cstddef>

#include "view/colour_state.h"
#include "view/display_code.h"

namespace kelvo::view {
namespace {

constexpr int kTabWidth = 8;

// Where the screen's last clear leaves it: the offset after it and the colours then.
struct ClearPoint {
  std::size_t offset = 0;
  ColourState colours;
};

// The whole text has to be scanned, because colours and saves made before the clear still hold
// after it. Both come back in `colours`, so a later restore finds the right pair.
ClearPoint LastClear(std::string_view text) {
  ClearPoint last;
  ColourState colours;
  CodeScanner scanner(text);
  for (Piece piece; scanner.Next(&piece);) {
    colours.Apply(piece);
    if (piece.kind == PieceKind::kClearScreen) last = {scanner.offset(), colours};
  }
  return last;
}

// The cursor and the row it is on.
class Cursor {
 public:
  Cursor(RowSink& sink, console::Cell blank) : sink_(sink), blank_(blank) { row_.fill(blank_); }

  // A character in column 80 only marks the wrap as pending. 80 characters and a line end
  // therefore make one row, while an 81st character opens a second.
  void Put(const console::Cell& cell) {
    if (wrap_pending_) NextRow();
    row_[column_ - 1] = cell;
    touched_ = true;
    if (column_ < console::kColumns) {
      ++column_;
    } else {
      wrap_pending_ = true;
    }
  }
  void LineEnd() { NextRow(); }
  void Tab() {
    if (wrap_pending_) return;
    // From column 1 or 8 the stop is 9, from column 9 it is 17. From column 73 on it would be 81,
    // which the next line holds to 80.
    const int stop = (column_ - 1) / kTabWidth * kTabWidth + kTabWidth + 1;
    column_ = stop < console::kColumns ? stop : console::kColumns;
    touched_ = true;
  }
  void Finish() {
    // A tab counts as touching the row, so a last row with only a tab on it is sent, blank.
    if (touched_) sink_.TakeRow(row_);
  }

 private:
  void NextRow() {
    sink_.TakeRow(row_);
    row_.fill(blank_);
    column_ = 1;
    wrap_pending_ = false;
    touched_ = false;
  }

  RowSink& sink_;
  console::Cell blank_;
  Row row_;
  int column_ = 1;
  bool wrap_pending_ = false;
  bool touched_ = false;
};

}  // namespace

console::Cell CellOf(std::uint8_t byte, std::uint8_t colour) {
  const int background = colour >> 4;
  // The blink flag travels as bit 16 of the foreground: colour 0x9E has background 9, so the cell
  // gets foreground 14 + 16 = 30 and background 1.
  const int foreground = (colour & 15) | (background >= 8 ? 16 : 0);
  return {byte, static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background & 7)};
}

void LayDisplayText(std::string_view text, RowSink& sink) {
  const ClearPoint start = LastClear(text);
  ColourState colours = start.colours;
  // An offset of 0 means that no clear was found, since the offset after one is at least the five
  // bytes of "@CLS@".
  Cursor cursor(sink, CellOf(' ', start.offset > 0 ? colours.current : kNormalColour));
  CodeScanner scanner(text, start.offset);
  for (Piece piece; scanner.Next(&piece);) {
    colours.Apply(piece);
    switch (piece.kind) {
      case PieceKind::kText:
        for (char byte : piece.bytes) {
          cursor.Put(CellOf(static_cast<std::uint8_t>(byte), colours.current));
        }
        break;
      case PieceKind::kLineEnd:
        cursor.LineEnd();
        break;
      case PieceKind::kTab:
        cursor.Tab();
        break;
      default:
        break;
    }
  }
  cursor.Finish();
}

}  // namespace kelvo::view
