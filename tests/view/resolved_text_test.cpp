#include "view/resolved_text.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "view/laid_rows.h"

namespace kelvo::view {
namespace {

TEST(ResolveColourCodesTest, MakesEveryCodeExplicitAndNoNonCodeReadableAsOne) {
  struct Case {
    std::string text;
    std::string resolved;
  };
  const std::vector<Case> cases = {
      // A header text around a clear: the save keeps the box colour, the restore brings it back.
      {"@X1FA@X00@X07@CLS@@XFFB", "@X1FA@X1F@X07@CLS@@X1FB"},
      // A restore with no save before it brings back light grey on black.
      {"@X4EA@XFFB", "@X4EA@X07B"},
      // Only the last save counts.
      {"@X1F@X00@X2E@X00@X07@XFF", "@X1F@X1F@X2E@X2E@X07@X2E"},
      {"@x1F@X4e@Xff", "@x1F@X4E@X07"},
      {"@XG1 @X\r\nA@X1", "@@X07XG1 @@X07X\r\nA@@X07X1"},
      {"mail @ sysop@", "mail @ sysop@"},
      {"A\rB\nC\r\n", "A\r\nB\r\nC\r\n"},
      {"A\tB\x1a@X1FC", "A\tB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveColourCodes(c.text), c.resolved) << c.text;
  }
}

// Where a renderer that reads "@CLS@" as a clear and any other "@X" and two characters as
// colours would misread `text`: at an "@X" not followed by two upper-case digits, or
// followed by a save or restore pair; npos when nowhere.
std::size_t MisreadCode(const std::string& text) {
  auto digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 5, "@CLS@") == 0) {
      at += 5;
    } else if (text.compare(at, 2, "@X") == 0) {
      if (at + 3 >= text.size() || !digit(text[at + 2]) || !digit(text[at + 3])) return at;
      if (text.compare(at + 2, 2, "00") == 0 || text.compare(at + 2, 2, "FF") == 0) return at;
      at += 4;
    } else {
      ++at;
    }
  }
  return std::string::npos;
}

TEST(ResolveColourCodesTest, ChangesNothingThatACallerSeesAndLeavesNothingToMisread) {
  const std::array<std::string, 22> pieces = {
      "@",    "X",    "x",   "0",  "F",  "f",    "1",  "G", "@X",   "@X00", "@XFF",
      "@Xff", "@X1e", "@X9", "\r", "\n", "\r\n", "\t", "A", "\x1a", "\xB3", "@CLS@"};
  std::mt19937 random(13);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    const std::string resolved = ResolveColourCodes(text);
    ASSERT_EQ(LaidRows(resolved), LaidRows(text)) << text;
    ASSERT_EQ(MisreadCode(resolved), std::string::npos) << text << " -> " << resolved;
  }
}

}  // namespace
}  // namespace kelvo::view
