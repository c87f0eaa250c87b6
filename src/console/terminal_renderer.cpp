#include "console/terminal_renderer.h"

#include "console/cp437.h"
#include "console/sgr.h"

namespace kelvo::console {
namespace {

// Writes cells at positions, keeping track of the terminal's pen and cursor so that it
// sends only the colour changes and the cursor moves that are needed.
class Painter {
 public:
  Painter(Glyphs glyphs, std::string& out) : glyphs_(glyphs), out_(out) {}

  void Put(int row, int column, const Cell& cell) {
    MoveTo(row, column);
    const Pen pen = PenOf(cell);
    AppendPenChange(pen_, pen, out_);
    pen_ = pen;
    // Written with automatic margins on, the last cell of the screen can make a terminal
    // scroll; with them off the cursor just stays in that cell.
    const bool corner = row == kRows && column == kColumns;
    if (corner) out_ += "\x1b[?7l";
    if (glyphs_ == Glyphs::kUtf8) {
      out_ += Cp437ToUtf8(cell.byte);
    } else {
      out_ += Cp437ToAscii(cell.byte);
    }
    if (corner) out_ += "\x1b[?7h";
    // After column 80 terminals differ in where the cursor stands: it is placed anew.
    if (column == kColumns) {
      row_ = 0;
    } else {
      column_ = column + 1;
    }
  }

  void MoveTo(int row, int column) {
    if (row == row_ && column == column_) return;
    out_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
    row_ = row;
    column_ = column;
  }

 private:
  Glyphs glyphs_;
  std::string& out_;
  Pen pen_;
  int row_ = 0, column_ = 0;  // 0: not known
};

}  // namespace

Frame FrameOf(const Screen& screen) {
  Frame frame;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      frame.cells[row - 1][column - 1] = screen.At(row, column);
    }
  }
  frame.cursor_row = screen.row();
  frame.cursor_column = screen.column();
  return frame;
}

std::string RenderFrame(const Frame* last, const Frame& next, Glyphs glyphs) {
  std::string out;
  if (!last) out.reserve(4 * kRows * kColumns);
  Painter painter(glyphs, out);
  bool changed = false;
  for (int row = 0; row < kRows; ++row) {
    if (last && last->cells[row] == next.cells[row]) continue;
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = next.cells[row][column];
      if (last && last->cells[row][column] == cell) continue;
      painter.Put(row + 1, column + 1, cell);
      changed = true;
    }
  }
  if (!changed && last && last->cursor_row == next.cursor_row &&
      last->cursor_column == next.cursor_column) {
    return out;
  }
  painter.MoveTo(next.cursor_row, next.cursor_column);
  return out;
}

}  // namespace kelvo::console
