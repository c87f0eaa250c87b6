#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::console {

/// Rows of the PC text screen.
constexpr int kRows = 25;
/// Columns of the PC text screen.
constexpr int kColumns = 80;

/// One character cell: a code page 437 byte and its colours.
struct Cell {
  std::uint8_t byte = ' ';
  std::uint8_t foreground = 7;  ///< 0 to 15, plus 16 when blinking
  std::uint8_t background = 0;  ///< 0 to 7
  /// Cells are equal when byte and both colours are.
  bool operator==(const Cell&) const = default;
};

/// The 80 x 25 PC text screen as a model: cells, current colours, cursor and scrolling
/// region. Rows and columns count from 1; coordinates out of range are clamped. No I/O.
///
/// Starts as the PC does: blanks in 7 on 0, cursor at (1, 1), region rows 1 to 24.
class Screen {
 public:
  /// A blank screen in 7 on 0 with rows 1 to 24 as the region.
  Screen();

  /// Sets the colours of the characters written from now on (foreground 0 to 31,
  /// background 0 to 7; values outside are clamped).
  void SetColours(int foreground, int background);
  /// The current foreground colour, 16 added when blinking.
  int foreground() const { return foreground_; }
  /// The current background colour.
  int background() const { return background_; }

  /// Puts the cursor at (row, column); 0 for either keeps the current one. The next
  /// character then goes to that cell, also when the cursor stays in column 80.
  void Locate(int row, int column);
  /// The cursor's row.
  int row() const { return row_; }
  /// The cursor's column; 80 also after a character was written there.
  int column() const { return column_; }
  /// True after a character was written in column 80: the next character goes to
  /// column 1 of the next row, a line end moves down just one row.
  bool wrap_pending() const { return wrap_pending_; }

  /// Writes CP437 bytes at the cursor in the current colours; text past column 80 goes
  /// on at column 1 of the next row (scrolling the region when on its bottom row).
  void Write(std::string_view text);
  /// Moves the cursor to column 1 of the next row, scrolling the region when the cursor
  /// is on the region's bottom row; on row 25 below the region the cursor stays on row 25.
  void LineEnd();

  /// Chooses the scrolling region; the cursor goes to column 1 of its top row.
  void SetRegion(int top, int bottom);
  /// The region's top row.
  int region_top() const { return top_; }
  /// The region's bottom row.
  int region_bottom() const { return bottom_; }
  /// Blanks the region in the current colours; the cursor goes to its top-left cell.
  void ClearRegion();

  /// The cell at (row, column), clamped to the screen.
  const Cell& At(int row, int column) const;
  /// The characters of a row, columns 1 to 80.
  std::string RowText(int row) const;

 private:
  using Row = std::array<Cell, kColumns>;

  void MoveDown();
  void ScrollRegion();
  Row BlankRow() const;

  std::array<Row, kRows> cells_;
  int foreground_ = 7, background_ = 0;
  int row_ = 1, column_ = 1;
  bool wrap_pending_ = false;
  int top_ = 1, bottom_ = kRows - 1;
};

}  // namespace kelvo::console
