#include "listing/file_line.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::listing {
namespace {

bool IsFile(const std::string& line) {
  return IsFileLine(std::string_view(line).substr(0, kFileLineHead), line.size());
}

TEST(FileLineTest, RecognisesFileLines) {
  struct Case {
    const char* line;
    bool file;
  };
  const Case cases[] = {
      {"ARK11.ARC       16384  03-10-91  Archive programme", true},
      {"ASK      COM      512  10-03-85   8:15a", true},
      {"(READ    ME)      512  10-03-85   8:15a", true},
      {"~~~~~~~~ ~~~     1234  10-03-85", true},
      {"", true},                                  // an empty line passes every test
      {"HEADING", true},                           // short: no column 21 to test
      {"ark11.arc       16384  03-10-91", false},  // lower case
      {" Volume in drive A is DISK0001", false},
      {"                               | continued", false},
      {"Name             Size    Date    Description", false},  // column 21 is "e"
      {"@X1F", false},
      {"@X1", true},  // three characters: not a colour line
      {"%KLV001.001 header", false},
      {"%OTHER         123456", true},
      {"\x01"
       "BINARY          1234",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsFile(c.line), c.file);
  }
  EXPECT_FALSE(IsFile(std::string("\0ABC", 4)));  // a NUL is no file name
}

TEST(FileLineTest, SizeIsReadFromColumns13To21) {
  EXPECT_EQ(FileLineSize("ARK11.ARC       16384  03-10-91"), 16384);
  EXPECT_EQ(FileLineSize("BIG.ZIP      1,234,567"), 1);  // a separator ends the number
  EXPECT_EQ(FileLineSize("A.B          12 345"), 12345);
  EXPECT_EQ(FileLineSize("SHORT"), 0);
  EXPECT_EQ(FileLineSize("A.B            <DIR>"), 0);
  EXPECT_EQ(FileLineSize("A.B         123456789"), 123456789);
}

}  // namespace
}  // namespace kelvo::listing
