/*
 * Checks how a header line becomes header text: the two-character prefix goes, the first clear
 * code becomes a longer run of codes, and the result is cut to 80 characters.
 */
#include "listing/header_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::listing {
namespace {

constexpr const char* kClear = "@X00@X07@CLS@@XFF";

TEST(HeaderTextTest, ExpandsTheFirstClearCodeAndCutsTo80) {
  // The 75 characters after the prefix expand to 30 + 17 + 40 = 87, so the cut to 80 leaves 33 of
  // the 40 b's: it follows the expansion.
  const std::string seventy_five = std::string(30, 'a') + "@CLS@" + std::string(40, 'b');
  struct Case {
    std::string line;
    std::string text;
  };
  const Case cases[] = {
      {"", ""},
      {";H", ""},
      {";h", ""},
      {";HX", "X"},
      {";H Welcome", " Welcome"},
      {";H@CLS@Welcome", std::string(kClear) + "Welcome"},
      {";HBefore@CLS@After", "Before" + std::string(kClear) + "After"},
      {";HBefore@CLS@", "Before" + std::string(kClear)},
      {";H@CLS@x@CLS@", std::string(kClear) + "x@CLS@"},
      {";H@cls@", "@cls@"},
      {";H" + std::string(78, 'x'), std::string(78, 'x')},
      {";H" + std::string(100, 'x'), std::string(80, 'x')},
      {";H" + seventy_five, (std::string(30, 'a') + kClear + std::string(40, 'b')).substr(0, 80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(HeaderTextFromLine(c.line), c.text);
  }
}

}  // namespace
}  // namespace kelvo::listing
