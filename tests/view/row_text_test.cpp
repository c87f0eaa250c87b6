/*
 * Checks how a row of 80 cells becomes one line of output, with colours and without. The coloured
 * line is replayed through a terminal model and compared cell by cell, so the picture is tested as
 * well as the bytes.
 */
#include "view/row_text.h"

#include <gtest/gtest.h>

#include <string>

#include "console/ansi_grid.h"

namespace kelvo::view {
namespace {

// `text` starts at the second cell, yellow on blue, so it may hold at most 79 bytes.
Row MakeRow(std::string_view text, console::Cell first_cell) {
  Row row;
  row.fill(console::Cell{});
  row[0] = first_cell;
  for (std::size_t i = 0; i < text.size(); ++i) {
    row[i + 1] = console::Cell{static_cast<std::uint8_t>(text[i]), 14, 1};
  }
  return row;
}

TEST(AnsiRowTest, SendsAll80CellsInTheirColoursThenResets) {
  const Row row = MakeRow("\xCD\x01", console::Cell{'A', 15 + 16, 4});
  for (const bool utf8 : {true, false}) {
    const std::string line = AnsiRow(row, utf8 ? console::Glyphs::kUtf8 : console::Glyphs::kAscii);
    ASSERT_TRUE(line.ends_with("\x1b[0m\n"));
    testing::AnsiGrid grid;
    // The newline is held back, so that reaching row 2 proves the wrap after the 80th cell.
    grid.Feed(line.substr(0, line.size() - 1));
    EXPECT_EQ(grid.control_bytes, 0);
    EXPECT_EQ(grid.unknown, 0);
    for (int column = 1; column <= console::kColumns; ++column) {
      EXPECT_EQ(grid.At(1, column), testing::ExpectedCell(row[column - 1], utf8)) << column;
    }
    EXPECT_EQ(grid.cursor_row(), 2) << "the 80th cell is written";
    EXPECT_EQ(grid.pen(), testing::AnsiCell{}) << "colours reset at the end";
  }
  // A code is sent where the colours change, and 25 ends the blink. Background 4 becomes 41 and 1
  // becomes 44, because ANSI numbers red and blue the other way round.
  EXPECT_TRUE(AnsiRow(row, console::Glyphs::kAscii)
                  .starts_with("\x1b[0;5;97;41mA\x1b[25;93;44m=?\x1b[37;40m   "));
}

TEST(PlainRowTest, ShowsTheCharactersWithoutTrailingBlanks) {
  const Row row = MakeRow("\xB3 x\x01 ", console::Cell{' ', 7, 0});
  EXPECT_EQ(PlainRow(row, console::Glyphs::kUtf8), " \xE2\x94\x82 x\xE2\x98\xBA\n");
  EXPECT_EQ(PlainRow(row, console::Glyphs::kAscii), " | x?\n");
  Row blank;
  blank.fill(console::Cell{});
  EXPECT_EQ(PlainRow(blank, console::Glyphs::kAscii), "\n");
}

}  // namespace
}  // namespace kelvo::view
