/*
 * Lays short display texts out as rows of 80 cells and checks the characters and colours that
 * result. Each test gets its rows from LaidRows, then reads them through two helpers: one turns a
 * row back into a string, the other turns a cell back into the value of its colour code. Columns
 * count from 1 in the colour helper, while rows and cells are indexed from 0.
 */
#include "view/text_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/laid_rows.h"

namespace kelvo::view {
namespace {

// The characters of a row, trailing blanks dropped.
std::string Text(const Row& row) {
  std::string text;
  for (const console::Cell& cell : row) text.push_back(static_cast<char>(cell.byte));
  // In a blank row the search gives npos, and npos + 1 wraps to 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The colours of a cell as an "@X" code would give them (blink as a background of 8 up).
int ColourAt(const Row& row, int column) {
  const console::Cell& cell = row[column - 1];
  // Blink is bit 16 of the foreground: a cell of 14 + 16 on 1 gives background 9 and so 0x9E.
  const int background = cell.background | (cell.foreground & 16 ? 8 : 0);
  return background << 4 | (cell.foreground & 15);
}

TEST(LayDisplayTextTest, ColoursFollowTheCodesWithSaveAndRestore) {
  // @X00 saves 1F, C is drawn in 4E, and @XFF brings 1F back for D. The lower-case @x1F is no
  // code, so its characters take up cells.
  const auto rows = LaidRows("A@X1FB@X00@X4eC@XFFD@x1FE\r\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Text(rows[0]), "ABCD@x1FE");
  const std::vector<int> colours = {0x07, 0x1F, 0x4E, 0x1F, 0x1F};
  for (int column = 1; column <= 5; ++column) {
    EXPECT_EQ(ColourAt(rows[0], column), colours[column - 1]) << column;
  }
  EXPECT_EQ(ColourAt(rows[0], 10), 0x07) << "a cell nothing was written to";
}

TEST(LayDisplayTextTest, ABackgroundOfEightOrMoreBlinks) {
  const auto rows = LaidRows("@X9EA@XF0B");
  ASSERT_EQ(rows.size(), 1u);
  // 9E splits into background 1 plus blink, and F0 into background 7 plus blink.
  EXPECT_EQ(rows[0][0], (console::Cell{'A', 14 + 16, 1}));
  EXPECT_EQ(rows[0][1], (console::Cell{'B', 0 + 16, 7}));
}

TEST(LayDisplayTextTest, WrapsAt80ColumnsAsATerminalDoes) {
  const std::string full(80, 'x');
  // A line of exactly 80 columns and its line end make one row, not two.
  EXPECT_EQ(LaidRows(full + "\r\nB\r\n").size(), 2u);
  const auto rows = LaidRows(full + "AB\r\nC");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Text(rows[1]), "AB");
  EXPECT_EQ(Text(rows[2]), "C") << "a last line without a line end";
  // The colour codes take no room.
  EXPECT_EQ(LaidRows("@X1F" + std::string(40, 'x') + "@X07" + std::string(40, 'y')).size(), 1u);
}

TEST(LayDisplayTextTest, LineEndsTabsAndTheEndOfFileMark) {
  // D lands in column 9 and E in 17, and the dots fill 18 to 77. The next stop would be 81, so the
  // tab halts at 80 and F takes the last cell.
  const auto rows = LaidRows("A\rB\nC\r\n\r\n\tD\tE" + std::string(60, '.') + "\tF\x1aG");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(Text(rows[0]), "A");
  EXPECT_EQ(Text(rows[1]), "B");
  EXPECT_EQ(Text(rows[2]), "C");
  EXPECT_EQ(Text(rows[3]), "");
  EXPECT_EQ(Text(rows[4]), "        D       E" + std::string(60, '.') + "  F")
      << "a tab goes to the next stop of eight columns, at most to column 80";
  EXPECT_TRUE(LaidRows("").empty());
  EXPECT_TRUE(LaidRows("@X1F@X00@XFF").empty());
}

TEST(LayDisplayTextTest, TheLastClearLeavesOnlyWhatFollowsItInItsColours) {
  // The save made before the clear outlives it: 1F returns for "Kept", while the untouched cells
  // hold 4E, the colour in force at the clear.
  const auto rows = LaidRows("Gone\r\n@X1FAlso gone@X00@X4E@CLS@@XFFKept\r\nToo");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Text(rows[0]), "Kept");
  EXPECT_EQ(ColourAt(rows[0], 1), 0x1F) << "restored after the clear";
  EXPECT_EQ(ColourAt(rows[0], 5), 0x4E) << "cleared in the colours of the clear";
  EXPECT_EQ(Text(rows[1]), "Too");

  const auto twice = LaidRows("One@CLS@Two@X1F@CLS@Three");
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(Text(twice[0]), "Three");
}

}  // namespace
}  // namespace kelvo::view
