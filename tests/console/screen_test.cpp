/*
 * Exercises the model of a text screen of 25 rows by 80 columns: cursor moves, writing with a
 * delayed wrap at column 80, scrolling inside a region, clearing and clamping. A test sets region,
 * colours and cursor through the public calls, acts, and reads the result back through At, RowText
 * and the getters. Order matters in the setup: SetRegion sends the cursor to the region's top row,
 * so a Locate has to come after it. Rows and columns count from 1, so an offset into RowText is
 * the column less one.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::console {
namespace {

// Puts a marker text on each row so that scrolling can be followed.
void MarkRows(Screen& screen) {
  screen.SetRegion(1, kRows);
  for (int row = 1; row <= kRows; ++row) {
    screen.Locate(row, 1);
    screen.Write("row" + std::to_string(row));
  }
}

// The marker ends at the first blank, so a row holding only blanks gives an empty string.
std::string Marker(const Screen& screen, int row) {
  const std::string text = screen.RowText(row);
  return text.substr(0, text.find(' '));
}

TEST(ScreenTest, StartsBlankInGreyOnBlackWithRegionOneToTwentyFour) {
  Screen screen;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(screen.At(row, column), (Cell{' ', 7, 0})) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.region_top(), 1);
  EXPECT_EQ(screen.region_bottom(), 24);
  EXPECT_EQ(screen.foreground(), 7);
  EXPECT_EQ(screen.background(), 0);
}

TEST(ScreenTest, WriteUsesCurrentColoursAndClearsNothingAround) {
  Screen screen;
  screen.Locate(5, 10);
  screen.SetColours(14, 1);
  screen.Write("ABCDEF");
  screen.SetColours(17, 7);
  screen.Locate(5, 12);
  screen.Write("x");
  // ABCDEF took columns 10 to 15, and the x at column 12 replaces the C alone. Offset 8 is column
  // 9, so the eight characters include one untouched blank on each side.
  EXPECT_EQ(screen.RowText(5).substr(8, 8), " ABxDEF ");
  EXPECT_EQ(screen.At(5, 11), (Cell{'B', 14, 1}));
  EXPECT_EQ(screen.At(5, 12), (Cell{'x', 17, 7}));
  EXPECT_EQ(screen.At(5, 9), (Cell{' ', 7, 0}));
  EXPECT_EQ(screen.row(), 5);
  EXPECT_EQ(screen.column(), 13);
}

TEST(ScreenTest, WriteKeepsEveryByteAsACharacter) {
  Screen screen;
  // The length is given because the first byte is a null, at which a bare literal would end and
  // leave the string empty.
  const std::string bytes("\0\r\n\x1B\x07\xFF", 6);
  screen.Write(bytes);
  EXPECT_EQ(screen.RowText(1).substr(0, 6), bytes);
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 7);
}

TEST(ScreenTest, FullRowWrapsOnlyWhenTheNextCharacterComes) {
  Screen screen;
  screen.Locate(3, 76);
  screen.Write("12345");  // columns 76 to 80
  // An empty write brings no character, so it must not carry out the pending wrap.
  screen.Write("");
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 80);
  EXPECT_TRUE(screen.wrap_pending());
  screen.LineEnd();  // one row down, not two
  EXPECT_EQ(screen.row(), 4);
  EXPECT_EQ(screen.column(), 1);

  screen.Locate(6, 79);
  // The a and b fill columns 79 and 80. Only the c makes the wrap happen, so it lands on row 7,
  // column 1, and the cursor ends at column 3.
  screen.Write("abcd");
  EXPECT_EQ(screen.RowText(6).substr(78), "ab");
  EXPECT_EQ(screen.RowText(7).substr(0, 3), "cd ");
  EXPECT_EQ(screen.row(), 7);
  EXPECT_EQ(screen.column(), 3);
  EXPECT_FALSE(screen.wrap_pending());
}

TEST(ScreenTest, LocateClearsPendingWrap) {
  Screen screen;
  screen.Locate(2, 80);
  screen.Write("a");
  // Both zeros keep the position, yet the call still drops the wrap that the write at column 80
  // left pending.
  screen.Locate(0, 0);
  screen.Write("b");  // overwrites column 80, no run-on
  EXPECT_EQ(screen.At(2, 80).byte, 'b');
  EXPECT_EQ(screen.At(3, 1).byte, ' ');
}

TEST(ScreenTest, LocateWithZeroKeepsThatCoordinateAndClampsTheRest) {
  struct Case {
    int row, column, want_row, want_column;
  };
  // Only zero means keep: {0, 30} from row 10, column 20 gives 10, 30, while {-3, -1} clamps to 1,
  // 1 and {26, 81} to 25, 80.
  const Case cases[] = {
      {0, 30, 10, 30}, {12, 0, 12, 20}, {0, 0, 10, 20}, {26, 81, 25, 80},
      {-3, -1, 1, 1},  {1, 80, 1, 80},  {25, 1, 25, 1},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.Locate(10, 20);
    screen.Locate(c.row, c.column);
    EXPECT_EQ(screen.row(), c.want_row) << c.row << "," << c.column;
    EXPECT_EQ(screen.column(), c.want_column) << c.row << "," << c.column;
  }
}

TEST(ScreenTest, LineEndAtRegionBottomScrollsOnlyTheRegion) {
  Screen screen;
  MarkRows(screen);
  screen.SetColours(3, 5);
  screen.SetRegion(8, 22);
  screen.Locate(22, 40);
  screen.LineEnd();
  EXPECT_EQ(screen.row(), 22);
  EXPECT_EQ(screen.column(), 1);
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(Marker(screen, row), "row" + std::to_string(row));
  for (int row = 8; row <= 21; ++row) {
    EXPECT_EQ(Marker(screen, row), "row" + std::to_string(row + 1));
  }
  // The row opened at the bottom takes the colours in force at the scroll, 3 on 5, not the 7 on 0
  // of the text that stood there.
  for (int column = 1; column <= kColumns; ++column) {
    ASSERT_EQ(screen.At(22, column), (Cell{' ', 3, 5}));
  }
  for (int row = 23; row <= 25; ++row) EXPECT_EQ(Marker(screen, row), "row" + std::to_string(row));
}

TEST(ScreenTest, LineEndOutsideTheRegionMovesDownAndStopsAtRowTwentyFive) {
  Screen screen;
  MarkRows(screen);
  screen.SetRegion(8, 22);
  const std::string before = screen.RowText(1) + screen.RowText(25);
  screen.Locate(5, 30);
  screen.LineEnd();
  EXPECT_EQ(screen.row(), 6);
  screen.Locate(7, 30);
  screen.LineEnd();
  EXPECT_EQ(screen.row(), 8);  // into the region
  screen.Locate(23, 30);
  screen.LineEnd();
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.column(), 1);
  screen.LineEnd();
  screen.LineEnd();
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.RowText(1) + screen.RowText(25), before);
  EXPECT_EQ(Marker(screen, 8), "row8");
}

TEST(ScreenTest, TextRunningPastTheRegionBottomScrollsTheRegion) {
  Screen screen;
  MarkRows(screen);
  screen.SetRegion(8, 22);
  screen.Locate(22, 79);
  // X and Y fill row 22. Z needs the next row, so rows 8 to 22 scroll and the XY moves up to row
  // 21 with its row.
  screen.Write("XYZ");
  EXPECT_EQ(screen.RowText(21).substr(0, 5), "row22");
  EXPECT_EQ(screen.RowText(21).substr(78), "XY");
  EXPECT_EQ(screen.RowText(22).substr(0, 2), "Z ");
  EXPECT_EQ(Marker(screen, 23), "row23");
  EXPECT_EQ(screen.row(), 22);
  EXPECT_EQ(screen.column(), 2);
}

TEST(ScreenTest, TextRunningPastRowTwentyFiveOutsideTheRegionStaysOnIt) {
  Screen screen;
  screen.SetRegion(8, 22);
  screen.Locate(25, 79);
  // Row 25 is outside the region and has no row below, so the c starts again at column 1 of the
  // same row.
  screen.Write("abcd");
  EXPECT_EQ(screen.RowText(25).substr(0, 2), "cd");
  EXPECT_EQ(screen.RowText(25).substr(78), "ab");
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.RowText(24), std::string(kColumns, ' '));
}

TEST(ScreenTest, WholeScreenRegionScrollsRowTwentyFiveUp) {
  Screen screen;
  MarkRows(screen);
  screen.SetRegion(1, kRows);
  screen.Locate(25, 10);
  screen.LineEnd();
  EXPECT_EQ(Marker(screen, 1), "row2");
  EXPECT_EQ(Marker(screen, 24), "row25");
  EXPECT_EQ(screen.RowText(25), std::string(kColumns, ' '));
  EXPECT_EQ(screen.row(), 25);
}

TEST(ScreenTest, SetRegionMovesTheCursorOnlyAndClamps) {
  struct Case {
    int top, bottom, want_top, want_bottom;
  };
  // A bottom above the top is brought to the top, so {20, 10} becomes the single row 20. Unlike in
  // Locate, a zero is clamped to 1 here.
  const Case cases[] = {
      {8, 22, 8, 22}, {1, 25, 1, 25}, {0, 30, 1, 25}, {20, 10, 20, 20}, {30, 40, 25, 25},
  };
  for (const Case& c : cases) {
    Screen screen;
    MarkRows(screen);
    std::vector<std::string> before;
    for (int row = 1; row <= kRows; ++row) before.push_back(screen.RowText(row));
    screen.Locate(5, 40);
    screen.SetRegion(c.top, c.bottom);
    EXPECT_EQ(screen.region_top(), c.want_top) << c.top << "-" << c.bottom;
    EXPECT_EQ(screen.region_bottom(), c.want_bottom) << c.top << "-" << c.bottom;
    EXPECT_EQ(screen.row(), c.want_top);
    EXPECT_EQ(screen.column(), 1);
    for (int row = 1; row <= kRows; ++row) EXPECT_EQ(screen.RowText(row), before[row - 1]);
  }
}

TEST(ScreenTest, ClearRegionBlanksItsRowsInCurrentColours) {
  Screen screen;
  MarkRows(screen);
  screen.SetColours(9, 0);
  screen.SetRegion(1, 24);
  screen.Locate(10, 10);
  screen.ClearRegion();
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(screen.At(row, column), (Cell{' ', 9, 0})) << row << "," << column;
    }
  }
  EXPECT_EQ(Marker(screen, 25), "row25");
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(ScreenTest, ColoursAndCellLookupsAreClamped) {
  Screen screen;
  // Foregrounds run from 0 to 31 and backgrounds from 0 to 7; a value outside goes to the nearer
  // end.
  screen.SetColours(40, 9);
  EXPECT_EQ(screen.foreground(), 31);
  EXPECT_EQ(screen.background(), 7);
  screen.SetColours(-1, -1);
  EXPECT_EQ(screen.foreground(), 0);
  EXPECT_EQ(screen.background(), 0);
  screen.Locate(25, 80);
  screen.Write("z");
  EXPECT_EQ(screen.At(99, 99).byte, 'z');
  EXPECT_EQ(screen.RowText(0), screen.RowText(1));
}

}  // namespace
}  // namespace kelvo::console
