#include "console/screen.h"

#include <algorithm>

namespace kelvo::console {

namespace {

int ClampRow(int row) { return std::clamp(row, 1, kRows); }
int ClampColumn(int column) { return std::clamp(column, 1, kColumns); }

}  // namespace

Screen::Screen() { cells_.fill(BlankRow()); }

void Screen::SetColours(int foreground, int background) {
  foreground_ = std::clamp(foreground, 0, 31);
  background_ = std::clamp(background, 0, 7);
}

void Screen::Locate(int row, int column) {
  if (row != 0) row_ = ClampRow(row);
  if (column != 0) column_ = ClampColumn(column);
  wrap_pending_ = false;
}

void Screen::Write(std::string_view text) {
  const Cell written_as{0, static_cast<std::uint8_t>(foreground_),
                        static_cast<std::uint8_t>(background_)};
  for (char ch : text) {
    if (wrap_pending_) {
      // The row is full: the text runs on at column 1 of the next row.
      wrap_pending_ = false;
      MoveDown();
    }
    Cell& cell = cells_[row_ - 1][column_ - 1];
    cell = written_as;
    cell.byte = static_cast<std::uint8_t>(ch);
    if (column_ == kColumns) {
      wrap_pending_ = true;
    } else {
      ++column_;
    }
  }
}

void Screen::LineEnd() {
  wrap_pending_ = false;
  MoveDown();
}

void Screen::SetRegion(int top, int bottom) {
  top_ = ClampRow(top);
  bottom_ = std::clamp(bottom, top_, kRows);
  row_ = top_;
  column_ = 1;
  wrap_pending_ = false;
}

void Screen::ClearRegion() {
  for (int row = top_; row <= bottom_; ++row) cells_[row - 1] = BlankRow();
  row_ = top_;
  column_ = 1;
  wrap_pending_ = false;
}

const Cell& Screen::At(int row, int column) const {
  return cells_[ClampRow(row) - 1][ClampColumn(column) - 1];
}

std::string Screen::RowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (const Cell& cell : cells_[ClampRow(row) - 1]) text.push_back(static_cast<char>(cell.byte));
  return text;
}

// Column 1 of the next row: the region scrolls when the cursor is on its bottom row, a
// row outside the region just moves down, and row 25 is as far as the cursor goes.
void Screen::MoveDown() {
  column_ = 1;
  if (row_ == bottom_) {
    ScrollRegion();
  } else if (row_ < kRows) {
    ++row_;
  }
}

void Screen::ScrollRegion() {
  for (int row = top_; row < bottom_; ++row) cells_[row - 1] = cells_[row];
  cells_[bottom_ - 1] = BlankRow();
}

Screen::Row Screen::BlankRow() const {
  Row row;
  row.fill(
      Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)});
  return row;
}

}  // namespace kelvo::console
