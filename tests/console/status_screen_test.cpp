/*
 * Checks what the status screen functions put on a Screen: a fixed frame on rows 1 to 7, a table
 * that scrolls within rows 8 to 22, reports on row 23 and messages on the grey bar of row 24. The
 * functions hand state on through the Screen, by its cursor, region and current colours, so their
 * order counts and a drawn screen comes first. Several tests keep the row texts from before a call
 * and compare them afterwards, which shows an unwanted scroll or a stray write.
 */
#include "console/status_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"

namespace kelvo::console {
namespace {

// The header frame drawn with stand-ins: = ═, | │, [ ╒, ] ╕, < ╞, > ╡, T ╤, U ╧, { ╘, } ╛.
const char* const kFrame[7] = {
    "[============================================================================]",
    "|                                                                            |",
    "<====================================T=======================================>",
    "|                                    |                                       |",
    "<=====T========================T=====U=================T=======T=============>",
    "|     |                        |                       |       |             |",
    "{=====U========================U=======================U=======U=============}",
};

std::string FrameBytes(const std::string& drawn) {
  const std::string stand_ins = "=|[]<>TU{}";
  const std::string box = "\xCD\xB3\xD5\xB8\xC6\xB5\xD1\xCF\xD4\xBE";
  std::string bytes = drawn;
  for (char& ch : bytes) {
    const std::size_t at = stand_ins.find(ch);
    if (at != std::string::npos) ch = box[at];
  }
  return bytes;
}

struct Caption {
  int row, column;
  std::string text;
  int foreground;
};

const std::vector<Caption>& Captions() {
  static const std::vector<Caption> captions = {
      {2, 34, "Kelvo 2.0", 15},   {4, 6, "Conference Area: ", 10},
      {4, 44, "Menu: ", 10},      {6, 3, "Dir", 13},
      {6, 9, "Dir Filename", 13}, {6, 36, "Dir Description", 13},
      {6, 58, "Files", 13},       {6, 69, "Bytes", 13},
  };
  return captions;
}

// The count must not be negative: the cast would turn it into a huge size.
std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

std::vector<std::string> Rows(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kRows; ++row) rows.push_back(screen.RowText(row));
  return rows;
}

// A screen as a run has it when the first directory comes: drawn, with the cursor on
// the first table row.
Screen DrawnScreen() {
  Screen screen;
  DrawStatusScreen(screen);
  // DrawStatusScreen leaves the cursor on row 24, and from there ShowProgress would send it to row
  // 22 and not to the first table row.
  screen.Locate(8, 1);
  return screen;
}

// One directory's table row, made by the calls the directory processing makes.
void WriteTableRow(Screen& screen, int number) {
  const std::string digits = std::to_string(number);
  ShowTableRow(screen, Blanks(3 - static_cast<int>(digits.size())) + digits,
               "DIR" + digits + ".LST", "Directory " + digits);
  screen.SetColours(17, 7);
  // This message leaves the cursor at column 1 of the table row, so the counts that follow have to
  // find their own columns.
  ShowProcessing(screen);
  for (int count = 1; count <= 3; ++count) {
    ShowTableCounts(screen, "      " + std::to_string(count),
                    Blanks(10) + std::to_string(count) + "00");
  }
  EndTableRow(screen);
}

TEST(DrawStatusScreenTest, DrawsFrameCaptionsAndGreyBar) {
  Screen screen;
  screen.Locate(25, 1);
  screen.Write("kept on row 25");
  DrawStatusScreen(screen);

  for (int row = 1; row <= 7; ++row) {
    // The captions are laid over the bare frame. It is 78 columns wide, which is why two blanks
    // complete the row.
    std::string want = FrameBytes(kFrame[row - 1]);
    for (const Caption& caption : Captions()) {
      if (caption.row == row) want.replace(caption.column - 1, caption.text.size(), caption.text);
    }
    EXPECT_EQ(screen.RowText(row), want + "  ") << "row " << row;
  }
  for (int row = 8; row <= 23; ++row) EXPECT_EQ(screen.RowText(row), Blanks(80));
  EXPECT_EQ(screen.RowText(24), Blanks(80));
  EXPECT_EQ(screen.RowText(25).substr(0, 14), "kept on row 25");
  EXPECT_EQ(screen.At(25, 1), (Cell{'k', 7, 0}));
}

TEST(DrawStatusScreenTest, UsesTheColoursOfEachElement) {
  Screen screen;
  DrawStatusScreen(screen);
  for (const Caption& caption : Captions()) {
    for (int i = 0; i < static_cast<int>(caption.text.size()); ++i) {
      EXPECT_EQ(screen.At(caption.row, caption.column + i).foreground, caption.foreground)
          << caption.text;
      EXPECT_EQ(screen.At(caption.row, caption.column + i).background, 0) << caption.text;
    }
  }
  EXPECT_EQ(screen.At(1, 1), (Cell{0xD5, 9, 0}));
  EXPECT_EQ(screen.At(6, 7), (Cell{0xB3, 9, 0}));
  EXPECT_EQ(screen.At(7, 78), (Cell{0xBE, 9, 0}));
  EXPECT_EQ(screen.At(15, 40), (Cell{' ', 9, 0}));
  EXPECT_EQ(screen.At(24, 1), (Cell{' ', 9, 0}));
  // The bar is made of blanks, so only its colours show it: 0 on 7 from column 2 to 78, with
  // columns 1 and 79 left in the frame's 9 on 0.
  for (int column = 2; column <= 78; ++column) {
    EXPECT_EQ(screen.At(24, column), (Cell{' ', 0, 7})) << column;
  }
  EXPECT_EQ(screen.At(24, 79), (Cell{' ', 9, 0}));
  EXPECT_EQ(screen.foreground(), 0);
  EXPECT_EQ(screen.background(), 7);
  EXPECT_EQ(screen.region_top(), 1);
  EXPECT_EQ(screen.region_bottom(), 24);
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.column(), 79);
}

TEST(ShowProgressTest, ShowsMessageInCallerColoursAndReturnsToTableRow) {
  Screen screen = DrawnScreen();
  screen.Locate(12, 40);
  screen.SetColours(4, 7);
  ShowProgress(screen, "Backing Up: A.LST");
  EXPECT_EQ(screen.RowText(24).substr(0, 19), " Backing Up: A.LST ");
  EXPECT_EQ(screen.At(24, 2), (Cell{'B', 4, 7}));
  EXPECT_EQ(screen.At(24, 19), (Cell{' ', 0, 7}));  // the rest of the bar as it was
  // The row is kept but the column is not: 40 becomes 1. The region changes too, from rows 1 to
  // 24, as the drawing left it, to 8 to 22.
  EXPECT_EQ(screen.row(), 12);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.region_top(), 8);
  EXPECT_EQ(screen.region_bottom(), 22);
  EXPECT_EQ(screen.foreground(), 4);
  EXPECT_EQ(screen.background(), 7);
  EXPECT_EQ(screen.RowText(25), Blanks(80));
}

TEST(ShowProgressTest, CursorOutsideTheTableComesBackOnRowTwentyTwo) {
  // Each pair is the row before and the row after. Rows within 8 to 22 are kept; the rows tried
  // outside them, such as 7 and 23, lead to 22.
  const int cases[][2] = {{1, 22},  {7, 22},  {8, 8},   {15, 15},
                          {22, 22}, {23, 22}, {24, 22}, {25, 22}};
  for (const auto& c : cases) {
    Screen screen = DrawnScreen();
    screen.Locate(c[0], 5);
    ShowProgress(screen, "x");
    EXPECT_EQ(screen.row(), c[1]) << "from row " << c[0];
    EXPECT_EQ(screen.column(), 1);
  }
  Screen drawn;
  DrawStatusScreen(drawn);  // the cursor is left on the grey bar
  ShowProgress(drawn, "first");
  EXPECT_EQ(drawn.row(), 22);
}

TEST(ShowProgressTest, ShorterMessageLeavesTheLongerOnesTailVisible) {
  Screen screen = DrawnScreen();
  ShowProgress(screen, "Writing: ABCDEFGH.TXT");
  ShowProgress(screen, "Done");
  // A message overwrites only its own length from column 2: Done replaces Writ and the rest stays,
  // so a caller that wants it gone has to send blanks.
  EXPECT_EQ(screen.RowText(24).substr(0, 23), " Doneing: ABCDEFGH.TXT ");
}

TEST(ShowProgressTest, MessageOfSeventyNineCharactersScrollsNothing) {
  Screen screen = DrawnScreen();
  const std::vector<std::string> before = Rows(screen);
  // From column 2, 79 characters end exactly at column 80, the most that fit without a second row.
  const std::string message(79, 'm');
  ShowProgress(screen, message);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(screen.RowText(row), before[row - 1]);
  EXPECT_EQ(screen.RowText(24), " " + message);
  EXPECT_EQ(screen.RowText(25), before[24]);
}

TEST(ShowProgressTest, MessageLongerThanSeventyNineScrollsTheWholeScreen) {
  Screen screen = DrawnScreen();
  const std::vector<std::string> before = Rows(screen);
  screen.Locate(10, 1);
  screen.SetColours(1, 7);
  const std::string message = std::string(79, 'm') + "tail";
  ShowProgress(screen, message);
  // The vector counts from 0, so before[row] is the old text of the row below: everything moved up
  // by one. The cursor still returns to row 10 by number and does not follow its text.
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(screen.RowText(row), before[row]) << row;
  EXPECT_EQ(screen.RowText(23), " " + std::string(79, 'm'));
  EXPECT_EQ(screen.RowText(24), "tail" + Blanks(76));
  EXPECT_EQ(screen.RowText(25), Blanks(80));
  EXPECT_EQ(screen.At(25, 40), (Cell{' ', 1, 7}));
  EXPECT_EQ(screen.row(), 10);
}

TEST(ShowProgressTest, ShowProcessingShowsItsFixedText) {
  Screen screen = DrawnScreen();
  screen.SetColours(17, 7);
  ShowProcessing(screen);
  EXPECT_EQ(screen.RowText(24), " " + Blanks(30) + "Processing..." + Blanks(36));
  EXPECT_EQ(screen.At(24, 60), (Cell{' ', 17, 7}));
  EXPECT_EQ(screen.At(24, 61), (Cell{' ', 0, 7}));
  EXPECT_EQ(screen.row(), 8);
}

TEST(ProgressTableTest, RowsScrollWithinEightToTwentyTwo) {
  Screen screen = DrawnScreen();
  // Fourteen directories fill rows 8 to 21. Each one after that is written on row 22 and scrolls
  // up when its row ends, so after twenty, row 8 shows 7 and row 21 shows 20.
  for (int number = 1; number <= 14; ++number) WriteTableRow(screen, number);
  EXPECT_EQ(screen.row(), 22);  // the fifteenth directory's row
  const std::vector<std::string> before = Rows(screen);
  for (int number = 15; number <= 20; ++number) WriteTableRow(screen, number);

  for (int row = 1; row <= 7; ++row) EXPECT_EQ(screen.RowText(row), before[row - 1]);
  for (int row = 8; row <= 21; ++row) {
    const std::string number = std::to_string(row - 1);
    EXPECT_EQ(screen.RowText(row).substr(0, 5),
              Blanks(5 - static_cast<int>(number.size())) + number);
  }
  EXPECT_EQ(screen.RowText(21).substr(0, 32), "   20   DIR20.LST" + Blanks(15));
  EXPECT_EQ(screen.RowText(21).substr(32, 13), "Directory 20 ");
  EXPECT_EQ(screen.RowText(21).substr(56, 22), "      3 " + Blanks(10) + "300 ");
  // The counts have their own colours, 14 on 0, although the message just before was set to 17 on
  // 7.
  EXPECT_EQ(screen.At(21, 57), (Cell{' ', 14, 0}));
  EXPECT_EQ(screen.RowText(22), Blanks(80));
  for (int row = 23; row <= 25; ++row) EXPECT_EQ(screen.RowText(row), before[row - 1]);
  EXPECT_EQ(screen.row(), 22);
}

TEST(ProgressTableTest, ErrorLineReportMovesToRowTwentyFourWithoutScrolling) {
  Screen screen = DrawnScreen();
  WriteTableRow(screen, 1);
  const std::vector<std::string> before = Rows(screen);
  WriteOnErrorLine(screen, "** ERR: FILE A.LST ON CLOSE /1ST57");
  // The report ends with the cursor outside the table, so a ShowProgress after it would go to row
  // 22 and not back to row 9, where the next directory belongs.
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.column(), 1);
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(screen.RowText(row), before[row - 1]);
  EXPECT_EQ(screen.RowText(23).substr(0, 36), " ** ERR: FILE A.LST ON CLOSE /1ST57 ");
  EXPECT_EQ(screen.RowText(24), before[23]);
}

}  // namespace
}  // namespace kelvo::console
