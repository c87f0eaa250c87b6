#include "view/resolved_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace kelvo::view
