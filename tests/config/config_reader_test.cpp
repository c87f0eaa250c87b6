/*
 * Checks how a directory line is split into number, listing name and description, and how the
 * board's name is taken from its line. SplitDirectoryLine fills a DirectoryLine that the caller
 * owns and returns 0 or an error number, so a field it does not write keeps what an earlier line
 * left there.
 */
#include "config/config_reader.h"

#include <gtest/gtest.h>

namespace kelvo::config {
namespace {

// The first two commas divide the line and later ones stay in the description. The number text is
// the last three characters of the number plus 1000: 12 gives 1012 and "012", -5 gives 995, and
// 5.5 gives 1005.5 and "5.5".
TEST(SplitDirectoryLineTest, SplitsNumberListingAndDescription) {
  struct Case {
    const char* line;
    double number;
    const char* number_text;
    const char* listing;
    const char* description;
  };
  const Case cases[] = {
      {"1,C:\\BBS\\DIR1,New uploads", 1, "001", "C:\\BBS\\DIR1", "New uploads"},
      {"12,C:\\BBS\\DIR12,Games, puzzles and cards", 12, "012", "C:\\BBS\\DIR12",
       "Games, puzzles and cards"},
      {"7 ,A,", 7, "007", "A", ""},
      {"  7,A,B", 7, "007", "A", "B"},
      {"1 2,A,B", 12, "012", "A", "B"},
      {"abc,A,B", 0, "000", "A", "B"},
      {"1234,A,B", 1234, "234", "A", "B"},
      {"999,A,B", 999, "999", "A", "B"},
      {"5.5,A,B", 5.5, "5.5", "A", "B"},
      {"-5,A,B", -5, "995", "A", "B"},
      {"&H10,A,B", 16, "016", "A", "B"},
      {"1,,", 1, "001", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DirectoryLine dir;
    ASSERT_EQ(SplitDirectoryLine(c.line, dir), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(dir.dir_number), static_cast<float>(c.number));
    EXPECT_EQ(dir.dir_number_text, c.number_text);
    EXPECT_EQ(dir.listing_name, c.listing);
    EXPECT_EQ(dir.dir_description, c.description);
  }
}

TEST(SplitDirectoryLineTest, ALineThatBeginsWithACommaKeepsTheNumberTextBefore) {
  DirectoryLine dir;
  ASSERT_EQ(SplitDirectoryLine(",C:\\MISC,Miscellany", dir), 0);
  EXPECT_EQ(dir.dir_number, 0);
  EXPECT_EQ(dir.dir_number_text, "");
  ASSERT_EQ(SplitDirectoryLine("42,A,B", dir), 0);
  ASSERT_EQ(SplitDirectoryLine(",C,D", dir), 0);
  EXPECT_EQ(dir.dir_number, 0);
  // Still the text of 42 from the call before, although the number itself went back to 0.
  EXPECT_EQ(dir.dir_number_text, "042");
  EXPECT_EQ(dir.listing_name, "C");
}

TEST(SplitDirectoryLineTest, LinesThatCannotBeSplitGiveTheirErrorNumber) {
  DirectoryLine dir;
  EXPECT_EQ(SplitDirectoryLine("", dir), 5);
  EXPECT_EQ(SplitDirectoryLine("1 C:\\DIR1 no commas", dir), 5);
  EXPECT_EQ(SplitDirectoryLine("1,C:\\DIR1", dir), 5);
  EXPECT_EQ(SplitDirectoryLine("1E39,A,B", dir), 6);  // beyond single precision
}

TEST(BbsNameFromLineTest, TrimsBlanksOnlyAndKeeps77Characters) {
  EXPECT_EQ(BbsNameFromLine("   My Board BBS   "), "My Board BBS");
  EXPECT_EQ(BbsNameFromLine("\tTabbed\t"), "\tTabbed\t");
  EXPECT_EQ(BbsNameFromLine("     "), "");
  // Trimming comes before the cut: cutting first would count the leading blank and leave only 76
  // characters.
  EXPECT_EQ(BbsNameFromLine(" " + std::string(100, 'x')), std::string(77, 'x'));
}

}  // namespace
}  // namespace kelvo::config
