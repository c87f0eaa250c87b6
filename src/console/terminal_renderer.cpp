#include "console/terminal_renderer.h"

#include "console/cp437.h"

namespace kelvo::console {
namespace {

// The ANSI colour numbers of the PC colours 0 to 7 (PC brown shows as ANSI yellow).
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

int ForegroundCode(int pc) { return (pc & 8 ? 90 : 30) + kAnsiOfPc[pc & 7]; }
int BackgroundCode(int pc) { return 40 + kAnsiOfPc[pc & 7]; }

// The terminal's colours for the characters it is sent next.
struct Pen {
  bool known = false;
  int foreground = 0;  // 0 to 15
  int background = 0;  // 0 to 7
  bool blink = false;
};

Pen PenOf(const Cell& cell) {
  return {true, cell.foreground & 15, cell.background & 7, (cell.foreground & 16) != 0};
}

// The colour sequence that turns `from` into `to`: a reset and all of `to` when `from` is
// unknown, else just what differs; nothing when nothing does.
void AppendPenChange(const Pen& from, const Pen& to, std::string& out) {
  std::string params;
  auto add = [&params](int code) {
    if (!params.empty()) params += ';';
    params += std::to_string(code);
  };
  if (!from.known) add(0);
  if (!from.known ? to.blink : from.blink != to.blink) add(to.blink ? 5 : 25);
  if (!from.known || from.foreground != to.foreground) add(ForegroundCode(to.foreground));
  if (!from.known || from.background != to.background) add(BackgroundCode(to.background));
  if (params.empty()) return;
  out += "\x1b[";
  out += params;
  out += 'm';
}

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
