/*
 * Checks how the lines of a colour file become colour codes and two menu flags. Lines go into a
 * ColourLines one at a time through Apply, in file order, and Settle then gives the finished
 * ColourSettings, where a code that was not given or is not valid comes out as @X07. The box flag
 * is read from the ColourLines itself, the clear flag from the settled result. Applied builds the
 * object from a list of lines, and AllCodes flattens the settings so that one comparison covers
 * them all.
 */
#include "config/colour_lines.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::config {
namespace {

using output::ColourSettings;

// `checked` is the text left in the argument after the call, which can differ from `code` even
// when `result` is 1.
struct CheckCase {
  std::string code;
  int result;
  std::string checked;
};

// Upper-casing and mending do not wait for a valid code: "@X0g" fails but comes back as "@X0G",
// and "AB00" fails on its prefix yet still has its pair mended to "AB07". The pairs 00 and FF
// become 07, while 77 is an equal pair that stays as it is.
TEST(CheckColourCodeTest, UpperCasesMendsEqualPairsAndValidates) {
  const std::vector<CheckCase> cases = {
      {"@X07", 0, "@X07"}, {"@X1F", 0, "@X1F"}, {"@x4e", 0, "@X4E"}, {"@X0F", 0, "@X0F"},
      {"@X77", 0, "@X77"}, {"@X00", 0, "@X07"}, {"@XFF", 0, "@X07"}, {"@xff", 0, "@X07"},
      {"@XG7", 1, "@XG7"}, {"@X0g", 1, "@X0G"}, {"#X07", 1, "#X07"}, {"@Y07", 1, "@Y07"},
      {" @X0", 1, " @X0"}, {"AB00", 1, "AB07"}, {"@X1", 1, "@X1"},   {"", 1, ""},
  };
  for (const CheckCase& c : cases) {
    // The call rewrites its argument, so it gets a copy and the case keeps the original text for
    // the failure message.
    std::string code = c.code;
    EXPECT_EQ(CheckColourCode(code), c.result) << "code \"" << c.code << "\"";
    EXPECT_EQ(code, c.checked) << "code \"" << c.code << "\"";
  }
}

ColourLines Applied(std::initializer_list<std::string_view> lines) {
  ColourLines colour_lines;
  for (std::string_view line : lines) colour_lines.Apply(line);
  return colour_lines;
}

// The eleven settings in their checking order, for comparing whole results.
std::vector<std::string> AllCodes(const ColourSettings& s) {
  // The expected lists below depend on this order. A new setting has to be added here, in each of
  // those lists and in the count of 11 for the empty file.
  return {s.box_top, s.bbs_name,   s.box_titles, s.dir_number, s.description, s.files,
          s.bytes,   s.box_bottom, s.totals,     s.subtotal,   s.message};
}

TEST(ColourLinesTest, EmptyFileMakesEverySettingNormal) {
  const ColourLines lines = Applied({});
  const ColourSettings settled = lines.Settle();
  EXPECT_EQ(AllCodes(settled), std::vector<std::string>(11, "@X07"));
  EXPECT_FALSE(settled.clear_menu_screen);
  EXPECT_FALSE(lines.blank_menu_box());
}

TEST(ColourLinesTest, EachKeywordSetsItsOwnSetting) {
  const ColourSettings settled =
      Applied({"BOXTOP=@X11", "BBSNAME=@X12", "BOXTITLES=@X13", "DIRNUMBER=@X14",
               "DESCRIPTION=@X15", "FILES=@X16", "BYTES=@X17", "BOXBOTTOM=@X18", "TOTALS=@X19",
               ";S=@X1A", ";M=@X1B"})
          .Settle();
  // Each keyword gets a different code, so a value stored under the wrong setting shows up as a
  // swapped entry. ";S" ends up in the subtotal and ";M" in the message.
  EXPECT_EQ(AllCodes(settled),
            (std::vector<std::string>{"@X11", "@X12", "@X13", "@X14", "@X15", "@X16", "@X17",
                                      "@X18", "@X19", "@X1A", "@X1B"}));
}

TEST(ColourLinesTest, ExampleFile) {
  const ColourLines lines = Applied({"BOXTOP=@X1F", "bbsname=@x4e", "BOXTITLES=@X3F", ";S=@X0A",
                                     ";M=@X0E", "CLEAR SCREEN", "any other line"});
  const ColourSettings settled = lines.Settle();
  // The five keywords that do not appear settle to @X07, and the line that matches nothing has no
  // effect on the result.
  EXPECT_EQ(AllCodes(settled),
            (std::vector<std::string>{"@X1F", "@X4E", "@X3F", "@X07", "@X07", "@X07", "@X07",
                                      "@X07", "@X07", "@X0A", "@X0E"}));
  EXPECT_TRUE(settled.clear_menu_screen);
  EXPECT_FALSE(lines.blank_menu_box());
}

struct LineCase {
  std::vector<std::string_view> lines;
  std::string box_top;  // the setting after the lines, BOXTOP stands for all eleven
};

TEST(ColourLinesTest, KeywordAndValueGrammar) {
  // The keyword may follow blanks, but not a tab, and must touch the equals sign. Four characters
  // after it are the value: "@X1Fxyz" gives @X1F, and " @X1" from "= @X1F" is not valid. The last
  // lines show the order at work: the three characters "@X2" leave the earlier @X1F alone, while
  // "junk" replaces it and settles to @X07.
  const std::vector<LineCase> cases = {
      // Only BOXTOP given: the other two header colours do not keep their defaults.
      {{"BOXTOP=@X1F"}, "@X1F"},
      {{"boxtop=@x1f"}, "@X1F"},
      {{"   BOXTOP=@X1F"}, "@X1F"},
      {{"BOXTOP =@X1F"}, "@X07"},
      {{"\tBOXTOP=@X1F"}, "@X07"},
      {{"BOX TOP=@X1F"}, "@X07"},
      {{"BOXTOPS=@X1F"}, "@X07"},
      {{"BOXTOP=@X1Fxyz"}, "@X1F"},
      {{"BOXTOP=@X1F=@X2E"}, "@X1F"},
      {{"BOXTOP= @X1F"}, "@X07"},
      {{"BOXTOP=@X1"}, "@X07"},
      {{"BOXTOP=@X00"}, "@X07"},
      {{"BOXTOP=@X1F", "BOXTOP=@X2E"}, "@X2E"},
      {{"BOXTOP=@X1F", "BOXTOP=@X2"}, "@X1F"},
      {{"BOXTOP=@X1F", "BOXTOP=junk"}, "@X07"},
      {{"BOXTOP"}, "@X07"},
      {{"=@X1F"}, "@X07"},
  };
  for (const LineCase& c : cases) {
    ColourLines lines;
    for (std::string_view line : c.lines) lines.Apply(line);
    const ColourSettings settled = lines.Settle();
    EXPECT_EQ(settled.box_top, c.box_top) << "first line \"" << c.lines.front() << "\"";
    // These two guard against a BOXTOP line that spills over into its neighbours.
    EXPECT_EQ(settled.bbs_name, "@X07") << "first line \"" << c.lines.front() << "\"";
    EXPECT_EQ(settled.box_titles, "@X07") << "first line \"" << c.lines.front() << "\"";
  }
}

struct FlagCase {
  std::string_view line;
  bool blank_menu_box;
  bool clear_menu_screen;
};

TEST(ColourLinesTest, BoxcharAndClearLines) {
  // BOXCHAR counts only in capitals at the very start of the line, and what follows it is ignored,
  // so even "=NO" sets the flag. CLEAR counts in either case and anywhere in the line, but needs a
  // blank right after it: a tab, an equals sign or the end of the line will not do.
  const std::vector<FlagCase> cases = {
      {"BOXCHAR=YES", true, false},
      {"BOXCHAR=NO", true, false},
      {"BOXCHAR", true, false},
      {"BOXCHARS ARE OFF", true, false},
      {"boxchar=YES", false, false},
      {" BOXCHAR=YES", false, false},
      {"BOXCHA", false, false},
      {"CLEAR SCREEN", false, true},
      {"CLEAR ", false, true},
      {"clear screen", false, true},
      {"a remark: clear the screen", false, true},
      {"CLEAR", false, false},
      {"CLEAR=YES", false, false},
      {"CLEAR\t", false, false},
      {"BOXCHAR CLEAR ", true, true},
  };
  for (const FlagCase& c : cases) {
    const ColourLines lines = Applied({c.line});
    EXPECT_EQ(lines.blank_menu_box(), c.blank_menu_box) << "line \"" << c.line << "\"";
    EXPECT_EQ(lines.Settle().clear_menu_screen, c.clear_menu_screen) << "line \"" << c.line << "\"";
  }
}

TEST(ColourLinesTest, OneLineCanSetAColourAndAFlag) {
  // The value takes "@X0A" and the rest of the line still holds "CLEAR ", so a match on the
  // keyword must not end the search for flags.
  const ColourLines lines = Applied({"FILES=@X0ACLEAR SCREEN"});
  const ColourSettings settled = lines.Settle();
  EXPECT_EQ(settled.files, "@X0A");
  EXPECT_TRUE(settled.clear_menu_screen);
}

}  // namespace
}  // namespace kelvo::config
