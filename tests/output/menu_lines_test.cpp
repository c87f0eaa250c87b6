/*
 * Pins down the text of a menu: opening codes, head box, directory rows, blank, message and
 * subtotal lines, totals box and closing code. A sample menu joins them in that kind of order and
 * is compared once with its colour codes stripped and once byte for byte. The other tests call the
 * line functions directly to check colours, centring, cuts and overflow.
 */
#include "output/menu_lines.h"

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

// A sample menu: two directories, a blank line, a message, a subtotal, a directory
// numbered 0 and the totals.
std::string SampleMenu(const ColourSettings& colours, const MenuBoxStrings& box) {
  // The opening and closing codes have no line end of their own: the first stands in front of the
  // head box's top line, the last after the final CR LF.
  std::string menu = MenuOpening(colours.clear_menu_screen);
  menu += MenuHead(colours, box, "THE SAMPLE BOARD");
  menu += MenuRow(colours, 1, "Utilities and tools", 123, 4567890);
  menu += MenuRow(colours, 2, "Games", 45, 1234567);
  menu += MenuBlankLine();
  menu += MenuMessageLine(colours, ";M  New files arrive every night");
  // The sums are worked out here by hand: 123 + 45 = 168 files and 4567890 + 1234567 = 5802457
  // bytes. The totals add the row numbered 0, giving 171 and 5822937.
  menu += MenuSubtotalLine(colours, 168, 5802457);
  menu += MenuRow(colours, 0, "Uploads awaiting review", 3, 20480);
  menu += MenuTotalsBox(colours, 171, 5822937);
  menu += MenuClosing();
  return menu;
}

// The widths 1 + 6 + 1 + 34 + 1 + 14 + 1 + 20 + 1 make 79 columns, the inner ones matching the
// four title cells. The rules above and below the titles differ only in their end and joint bytes.
std::string DoubleRule(char left, char joint, char right) {
  return left + Repeat(kDouble, 6) + joint + Repeat(kDouble, 34) + joint + Repeat(kDouble, 14) +
         joint + Repeat(kDouble, 20) + right;
}

// The sample menu as it shows on screen, drawn from the code page 437 bytes.
std::vector<std::string> SampleMenuPicture() {
  // File counts end in column 54 and byte counts in column 73 on each kind of line, though by
  // different pieces. For the files a row adds up 8 + 36 + 3 + 7, the subtotal 8 + 12 + 27 + 7 and
  // the totals 6 + 1 + 8 + 32 + 7. A change to one width must keep these sums equal.
  return {
      "\xD5" + Repeat(kDouble, 77) + "\xB8",
      kBar + Blanks(30) + "THE SAMPLE BOARD" + Blanks(31) + kBar,
      DoubleRule('\xC6', '\xD1', '\xB5'),
      kBar + " Dir #" + kBar + " Description" + Blanks(22) + kBar + "     Files    " + kBar +
          "        Bytes       " + kBar,
      DoubleRule('\xD4', '\xCF', '\xBE'),
      " ",
      "     1.  Utilities and tools                       123          4,567,890      ",
      "     2.  Games                                      45          1,234,567      ",
      " ",
      "New files arrive every night                                                 ",
      "         (SubTotals)                               168          5,802,457",
      "         Uploads awaiting review                     3             20,480      ",
      " ",
      Blanks(6) + "\xDA" + Repeat(kSingle, 68) + "\xBF",
      Blanks(6) + kBar + "  Totals                                    171          5,822,937  " +
          kBar,
      Blanks(6) + "\xC0" + Repeat(kSingle, 68) + "\xD9",
  };
}

TEST(SampleMenuTest, ShowsAsDrawn) {
  const std::string menu = SampleMenu(ColourSettings{}, MenuBoxStrings::Drawn());
  // The closing @XFF has no CR LF, so it must be stripped before the split; otherwise SplitCrLf
  // would return it as one more line, marked as having no line end.
  EXPECT_EQ(SplitCrLf(StripColourCodes(menu)), SampleMenuPicture());
}

TEST(SampleMenuTest, BytesWithTheDefaultColours) {
  const std::string end = "@X07\r\n";
  const std::string frame = "@X17";
  const std::string bar = frame + kBar;
  const std::string expected =
      "@X00" + frame + "\xD5" + Repeat(kDouble, 77) + "\xB8" + end +                  // H1
      bar + "@X47" + Blanks(30) + "THE SAMPLE BOARD" + Blanks(31) + bar + end +       // H2
      frame + DoubleRule('\xC6', '\xD1', '\xB5') + end +                              // H3
      bar + "@X37 Dir #" + bar + "@X37 Description" + Blanks(22) + bar + "@X37" +     // H4
      "     Files    " + bar + "@X37        Bytes       " + bar + end +               //
      frame + DoubleRule('\xD4', '\xCF', '\xBE') + end +                              // H5
      "@X07 \r\n" +                                                                   // H6
      "@X07     1. @X07 Utilities and tools" + Blanks(16) + "@X07   " + "    123" +   // R
      "    @X07  " + "    4,567,890" + Blanks(6) + end +                              //
      "@X07     2. @X07 Games" + Blanks(30) + "@X07   " + "     45" +                 // R
      "    @X07  " + "    1,234,567" + Blanks(6) + end +                              //
      "@X07 \r\n" +                                                                   // B
      "@X07New files arrive every night" + Blanks(49) + end +                         // M
      "@X07" + Blanks(8) + "@X07 (SubTotals)" + Blanks(27) + "    168" + Blanks(6) +  // S
      "    5,802,457" + end +                                                         //
      "@X07" + Blanks(8) + "@X07 Uploads awaiting review" + Blanks(12) + "@X07   " +  // R
      "      3" + "    @X07  " + "       20,480" + Blanks(6) + end +                  //
      "@X07 \r\n" +                                                                   // T1
      "@X07" + Blanks(6) + "@X07\xDA" + Repeat(kSingle, 68) + "\xBF" + end +          // T2
      "@X07" + Blanks(6) + "@X07" + kBar + "@X07  Totals" + Blanks(32) + "    171" +  // T3
      Blanks(6) + "    5,822,937" + "  @X07" + kBar + end +                           //
      "@X07" + Blanks(6) + "@X07\xC0" + Repeat(kSingle, 68) + "\xD9" + end +          // T4
      "@XFF";
  EXPECT_EQ(SampleMenu(ColourSettings{}, MenuBoxStrings::Drawn()), expected);
}

// By default these parts share @X07, so only distinct codes show which setting reaches which part.
// The blanks that indent the subtotal and the totals box stay @X07.
TEST(MenuLinesTest, EachElementTakesItsOwnColour) {
  ColourSettings colours;
  colours.dir_number = "@X11";
  colours.description = "@X12";
  colours.files = "@X13";
  colours.bytes = "@X14";
  colours.box_bottom = "@X15";
  colours.totals = "@X16";
  colours.subtotal = "@X18";
  colours.message = "@X19";
  EXPECT_EQ(MenuRow(colours, 7, "Tools", 1, 2), "@X11     7. @X12 Tools" + Blanks(30) +
                                                    "@X13         1    @X14  " + Blanks(12) + "2" +
                                                    Blanks(6) + "@X07\r\n");
  EXPECT_EQ(MenuMessageLine(colours, ";Mxyhello"), "@X19hello" + Blanks(72) + "@X07\r\n");
  EXPECT_EQ(MenuSubtotalLine(colours, 0, 0), "@X07" + Blanks(8) + "@X18 (SubTotals)" + Blanks(27) +
                                                 "      0" + Blanks(6) + Blanks(12) + "0@X07\r\n");
  EXPECT_EQ(SplitCrLf(MenuTotalsBox(colours, 0, 0))[2],
            "@X07" + Blanks(6) + "@X15" + kBar + "@X16  Totals" + Blanks(32) + "      0" +
                Blanks(6) + Blanks(12) + "0  @X15" + kBar + "@X07");
}

// StripColourCodes leaves @CLS@ in place, so a sample menu that cleared the screen would not match
// the picture. The default settings open with a bare @X00.
TEST(MenuLinesTest, OpeningAndClosingCodes) {
  EXPECT_EQ(MenuOpening(false), "@X00");
  EXPECT_EQ(MenuOpening(true), "@X00@X07@CLS@@XFF");
  EXPECT_EQ(MenuClosing(), "@XFF");
  EXPECT_EQ(MenuBlankLine(), "@X07 \r\n");
}

// Only the box characters turn to blanks: the 79 columns, the titles and the colour code before
// each bar remain. The sixth line is the blank one that ends the head.
TEST(MenuLinesTest, BlankBoxKeepsLayoutAndColours) {
  const std::vector<std::string> head =
      SplitCrLf(MenuHead(ColourSettings{}, MenuBoxStrings::Blank(), "B"));
  ASSERT_EQ(head.size(), 6u);
  const std::string blank_frame = "@X17" + Blanks(79) + "@X07";
  EXPECT_EQ(head[0], blank_frame);
  EXPECT_EQ(head[1], "@X17 @X47" + Blanks(38) + "B" + Blanks(38) + "@X17 @X07");
  EXPECT_EQ(head[2], blank_frame);
  EXPECT_EQ(head[3], "@X17 @X37 Dir #@X17 @X37 Description" + Blanks(22) + "@X17 @X37" +
                         "     Files    @X17 @X37        Bytes       @X17 @X07");
  EXPECT_EQ(head[4], blank_frame);
  EXPECT_EQ(head[5], "@X07 ");
}

// When the spare columns are odd in number, the extra blank goes to the right: the 16 characters
// of the sample name leave 61, split into 30 and 31, and a 76-character name has its single blank
// on the right.
TEST(MenuLinesTest, BoardNameIsCentredInSeventySevenColumns) {
  const std::string name76(76, 'N');
  const std::string name77(77, 'M');
  const std::string drawn_bar = "@X17" + kBar;
  auto name_line = [](std::string_view name) {
    return SplitCrLf(MenuHead(ColourSettings{}, MenuBoxStrings::Drawn(), name))[1];
  };
  EXPECT_EQ(name_line(""), drawn_bar + "@X47" + Blanks(77) + drawn_bar + "@X07");
  EXPECT_EQ(name_line(name76), drawn_bar + "@X47" + name76 + " " + drawn_bar + "@X07");
  EXPECT_EQ(name_line(name77), drawn_bar + "@X47" + name77 + drawn_bar + "@X07");
}

TEST(MenuLinesTest, DirectoryRowParts) {
  const ColourSettings colours;
  const std::string tail = "@X07         3    @X07  " + Blanks(12) + "4" + Blanks(6) + "@X07\r\n";
  // For directory 0 the number, its point and the blank after them give way to 8 blanks, so the
  // description still begins in the same column.
  EXPECT_EQ(MenuRow(colours, 0, "Zero", 3, 4),
            "@X07" + Blanks(8) + "@X07 Zero" + Blanks(31) + tail);
  EXPECT_EQ(MenuRow(colours, 7, "", 3, 4), "@X07     7. @X07 " + Blanks(35) + tail);
  // The description field holds 35 characters, so these 50 are cut after the y: 10 digits and 25
  // letters.
  const std::string fifty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  EXPECT_EQ(MenuRow(colours, 12, fifty, 3, 4),
            "@X07    12. @X07 0123456789abcdefghijklmnopqrstuvwxy" + tail);
}

TEST(MenuLinesTest, OverflowPushesTheRestOfTheLineRight) {
  const ColourSettings colours;
  const std::string row = StripColourCodes(MenuRow(colours, 1234, "D", 1000000, 5));
  EXPECT_EQ(row, "   %1234.  D" + Blanks(34) + "   %1,000,000      " + Blanks(12) + "5" +
                     Blanks(6) + "\r\n");
  // The directory number takes 5 characters in place of 3 and the file count 10 in place of 7; the
  // line is not cut back to 79.
  EXPECT_EQ(row.size(), 79u + 2u + 3u + 2u);  // "%1234" and "%1,000,000", CR LF
  const std::string totals = StripColourCodes(SplitCrLf(MenuTotalsBox(colours, 1000000, 0))[2]);
  EXPECT_EQ(totals, Blanks(6) + kBar + "  Totals" + Blanks(32) + "%1,000,000" + Blanks(6) +
                        Blanks(12) + "0  " + kBar);
  EXPECT_EQ(totals.size(), 76u + 3u);
}

// The first four characters are dropped, and the rest is padded or cut to 77. A line with nothing
// beyond them, even one of only three characters such as ;Mx, gives 77 blanks.
TEST(MenuLinesTest, MessageTextIsColumnsFiveToEightyOne) {
  const ColourSettings colours;
  auto text = [&](std::string_view line) {
    return StripColourCodes(SplitCrLf(MenuMessageLine(colours, line))[0]);
  };
  EXPECT_EQ(text(";Mx"), Blanks(77));
  EXPECT_EQ(text(";M12"), Blanks(77));
  EXPECT_EQ(text(";M12A"), "A" + Blanks(76));
  const std::string long_text(100, 'w');
  EXPECT_EQ(text(";M  " + long_text), std::string(77, 'w'));
}

}  // namespace
}  // namespace kelvo::output
