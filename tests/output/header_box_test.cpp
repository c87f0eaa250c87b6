/*
 * Pins down the nine-line header box, both as it shows with its colour codes stripped and byte for
 * byte. The box tests start from the same sample values and fixed time, some with a field or
 * colour changed, build the whole content and compare it all or pick a line by index. The frame
 * lines are built here from code page 437 bytes, so the expected picture owes nothing to the code
 * under test.
 */
#include "output/header_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/cp437_text.h"

namespace kelvo::output {
namespace {

using cp437_text::Blanks;
using cp437_text::Repeat;
using cp437_text::SplitCrLf;
using cp437_text::StripColourCodes;

using cp437_text::kBar;
using cp437_text::kDouble;
using cp437_text::kSingle;
using cp437_text::kTeeDown;
using cp437_text::kTeeUp;

// Year, month, day, hour and minute. The afternoon hour brings in the twelve-hour clock: 14:07 has
// to come out as 02:07 pm.
const platform::LocalTime kIdesOfMarch{1995, 3, 15, 14, 7};

// header_text keeps its default, which adds no line, so the content is just the nine lines of the
// box.
HeaderValues SampleValues() {
  HeaderValues values;
  values.bbs_name = "THE SAMPLE BOARD";
  values.dir_number = 7;
  values.description = "Utilities and tools";
  values.files = 123;
  values.bytes = 4567890;
  return values;
}

std::string S(char c) { return std::string(1, c); }

// The five frame lines, drawn from the code page 437 bytes.
const std::string kTop = "\xD5" + Repeat(kDouble, 76) + "\xB8";
// Each frame line is 78 bytes wide, and its joints must stand where the bars of the neighbouring
// rows do. Here 1 + 8 + 1 + 67 + 1 = 78, with the joint in column 10, above the bar that follows
// the directory number.
const std::string kRule = "\xC6" + Repeat(kDouble, 8) + "\xD1" + Repeat(kDouble, 67) + "\xB5";
// The upward tee in column 10 ends the bar of the directory row above; the downward tees in
// columns 25 and 47 begin the bars of the counts row below.
const std::string kMidRule = "\xC3" + Repeat(kSingle, 8) + S(kTeeUp) + Repeat(kSingle, 14) +
                             S(kTeeDown) + Repeat(kSingle, 21) + S(kTeeDown) + Repeat(kSingle, 30) +
                             "\xB4";
// Upward tees in columns 25 and 47 end the bars of the counts row; downward tees in columns 14, 23
// and 33 begin those of the column titles, which kBottom ends.
const std::string kTitleRule = "\xC3" + Repeat(kSingle, 12) + S(kTeeDown) + Repeat(kSingle, 8) +
                               S(kTeeDown) + S(kSingle) + S(kTeeUp) + Repeat(kSingle, 7) +
                               S(kTeeDown) + Repeat(kSingle, 13) + S(kTeeUp) + Repeat(kSingle, 30) +
                               "\xB4";
const std::string kBottom = "\xC0" + Repeat(kSingle, 12) + S(kTeeUp) + Repeat(kSingle, 8) +
                            S(kTeeUp) + Repeat(kSingle, 9) + S(kTeeUp) + Repeat(kSingle, 44) +
                            "\xD9";

TEST(SampleHeaderTest, ShowsAsDrawn) {
  const std::vector<std::string> picture = {
      kTop,
      kBar + Blanks(30) + "THE SAMPLE BOARD" + Blanks(30) + kBar,
      kRule,
      kBar + " Dir  7 " + kBar + "Utilities and tools" + Blanks(48) + kBar,
      kMidRule,
      kBar + " # of Files:     123   " + kBar + " Bytes:    4,567,890 " + kBar +
          " Updated: 03/15/95  02:07 pm  " + kBar,
      kTitleRule,
      kBar + "  Filename  " + kBar + "  Size  " + kBar + "  Date   " + kBar + " Description" +
          Blanks(32) + kBar,
      kBottom,
  };
  const std::string content = HeaderFileContent(ColourSettings{}, SampleValues(), kIdesOfMarch);
  EXPECT_EQ(SplitCrLf(StripColourCodes(content)), picture);
  // Checks the drawn picture itself, not the output: 1 + 76 + 1 columns in each line.
  for (const std::string& line : picture) EXPECT_EQ(line.size(), 78u);
}

TEST(SampleHeaderTest, BytesWithTheDefaultColours) {
  // Each line returns to @X07 before its CR LF, and each bar sets the frame colour again because
  // the cell before it has its own.
  const std::string end = "@X07\r\n";
  const std::string bar = "@X17" + kBar;
  const std::string expected =
      "@X17" + kTop + end +                                                              // 1
      bar + "@X47" + Blanks(30) + "THE SAMPLE BOARD" + Blanks(30) + bar + end +          // 2
      "@X17" + kRule + end +                                                             // 3
      bar + "@X37 Dir  7 " + bar + "@X37Utilities and tools" + Blanks(48) + bar + end +  // 4
      "@X17" + kMidRule + end +                                                          // 5
      bar + "@X37 # of Files:     123   " + bar + "@X37 Bytes:    4,567,890 " + bar +    // 6
      "@X37 Updated: 03/15/95  02:07 pm  " + bar + end +                                 //
      "@X17" + kTitleRule + end +                                                        // 7
      bar + "@X37  Filename  " + bar + "@X37  Size  " + bar + "@X37  Date   " + bar +    // 8
      "@X37 Description" + Blanks(32) + bar + end +                                      //
      "@X17" + kBottom + end;                                                            // 9
  EXPECT_EQ(HeaderFileContent(ColourSettings{}, SampleValues(), kIdesOfMarch), expected);
  // The first line as bytes: "@X17", 0xD5, 76 x 0xCD, 0xB8, "@X07", CR LF.
  EXPECT_EQ(expected.substr(0, 4 + 78 + 6),
            "@X17" + std::string(1, '\xD5') + std::string(76, '\xCD') + '\xB8' + "@X07\r\n");
}

// Codes in the header text, the clear code included, pass through as they are, and the text gains
// only a CR LF. Left empty, it adds not even an empty line.
TEST(HeaderBoxTest, HeaderTextComesFirstUnchanged) {
  HeaderValues values = SampleValues();
  const std::string without = HeaderFileContent(ColourSettings{}, values, kIdesOfMarch);
  values.header_text = "@X0EWelcome@CLS@ to the files";
  const std::string with = HeaderFileContent(ColourSettings{}, values, kIdesOfMarch);
  EXPECT_EQ(SplitCrLf(without).size(), 9u);
  EXPECT_EQ(with, "@X0EWelcome@CLS@ to the files\r\n" + without);
}

TEST(HeaderBoxTest, NameAndDescriptionFields) {
  HeaderValues values = SampleValues();
  // The values are captured by reference, so each call builds the content again from the fields as
  // they stand at that moment.
  auto visible_line = [&](std::size_t index) {
    return StripColourCodes(SplitCrLf(HeaderFileContent({}, values, kIdesOfMarch))[index]);
  };
  values.bbs_name = "";
  EXPECT_EQ(visible_line(1), kBar + Blanks(76) + kBar);
  const std::string name76(76, 'N');
  values.bbs_name = name76;
  EXPECT_EQ(visible_line(1), kBar + name76 + kBar);
  const std::string name77 = std::string(76, 'M') + "Z";
  values.bbs_name = name77;
  EXPECT_EQ(visible_line(1), kBar + std::string(76, 'M') + kBar);

  values.description = "";
  EXPECT_EQ(visible_line(3), kBar + " Dir  7 " + kBar + Blanks(67) + kBar);
  const std::string eighty = std::string(67, 'd') + std::string(13, 'x');
  values.description = eighty;
  EXPECT_EQ(visible_line(3), kBar + " Dir  7 " + kBar + std::string(67, 'd') + kBar);
}

TEST(HeaderBoxTest, ZeroAndOverflowingCounts) {
  HeaderValues values = SampleValues();
  values.files = 0;
  values.bytes = 0;
  auto line = [&](std::size_t index) {
    return StripColourCodes(SplitCrLf(HeaderFileContent({}, values, kIdesOfMarch))[index]);
  };
  const std::string updated = kBar + " Updated: 03/15/95  02:07 pm  " + kBar;
  EXPECT_EQ(line(5), kBar + " # of Files:       0   " + kBar + " Bytes:            0 " + updated);

  // With its percent sign this count takes 10 characters in a field of 7, so the line grows by 3
  // and the later bars move right; nothing is cut.
  values.files = 1000000;
  EXPECT_EQ(line(5),
            kBar + " # of Files: %1,000,000   " + kBar + " Bytes:            0 " + updated);
  EXPECT_EQ(line(5).size(), 78u + 3u);

  values.dir_number = 1000;
  EXPECT_EQ(line(3), kBar + " Dir%1000 " + kBar + "Utilities and tools" + Blanks(48) + kBar);
}

// Codes unlike the defaults show which setting reaches which part: box_top colours the frame and
// the bars between cells, box_titles both cells of the directory row.
TEST(HeaderBoxTest, EachPartTakesItsColour) {
  ColourSettings colours;
  colours.box_top = "@X1A";
  colours.bbs_name = "@X2B";
  colours.box_titles = "@X3C";
  const std::vector<std::string> lines =
      SplitCrLf(HeaderFileContent(colours, SampleValues(), kIdesOfMarch));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], "@X1A" + kBar + "@X2B" + Blanks(30) + "THE SAMPLE BOARD" + Blanks(30) +
                          "@X1A" + kBar + "@X07");
  EXPECT_EQ(lines[3], "@X1A" + kBar + "@X3C Dir  7 @X1A" + kBar + "@X3CUtilities and tools" +
                          Blanks(48) + "@X1A" + kBar + "@X07");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.substr(0, 4), "@X1A");
    EXPECT_EQ(line.substr(line.size() - 4), "@X07");
  }
}

// Only hours from 13 on lose 12, so noon stays 12 pm while midnight is written 00, not 12.
TEST(AmPmTimeTest, TwelveHourClockWithMidnightAsZero) {
  EXPECT_EQ(AmPmTime(0, 30), "00:30 am");
  EXPECT_EQ(AmPmTime(9, 5), "09:05 am");
  EXPECT_EQ(AmPmTime(11, 59), "11:59 am");
  EXPECT_EQ(AmPmTime(12, 0), "12:00 pm");
  EXPECT_EQ(AmPmTime(13, 7), "01:07 pm");
  EXPECT_EQ(AmPmTime(23, 59), "11:59 pm");
}

TEST(DateTextTest, MonthDayAndTwoDigitYear) {
  EXPECT_EQ(DateText(1995, 3, 15), "03/15/95");
  EXPECT_EQ(DateText(2001, 1, 1), "01/01/01");
  EXPECT_EQ(DateText(2000, 12, 31), "12/31/00");
}

}  // namespace
}  // namespace kelvo::output
