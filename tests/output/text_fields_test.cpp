/*
 * Checks two helpers that bring a text to an exact width, one keeping it at the left edge and one
 * placing it in the middle, both cutting at the right what does not fit.
 */
#include "output/text_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::output {
namespace {

TEST(PadOrCutTest, CutsOrPadsToTheWidth) {
  EXPECT_EQ(PadOrCut("abc", 5), "abc  ");
  EXPECT_EQ(PadOrCut("abcdef", 3), "abc");
  EXPECT_EQ(PadOrCut("abc", 3), "abc");
  EXPECT_EQ(PadOrCut("", 2), "  ");
  EXPECT_EQ(PadOrCut("abc", 0), "");
}

TEST(CentreTest, ExtraBlankGoesBehind) {
  // The text has 16 characters, so 61 blanks remain: 30 in front, 31 behind.
  EXPECT_EQ(Centre("THE SAMPLE BOARD", 77),
            std::string(30, ' ') + "THE SAMPLE BOARD" + std::string(31, ' '));
  EXPECT_EQ(Centre("ab", 5), " ab  ");
  EXPECT_EQ(Centre("abc", 4), "abc ");
  EXPECT_EQ(Centre("", 77), std::string(77, ' '));
  EXPECT_EQ(Centre(std::string(76, 'n'), 77), std::string(76, 'n') + " ");
  EXPECT_EQ(Centre(std::string(77, 'n'), 77), std::string(77, 'n'));
  EXPECT_EQ(Centre(std::string(70, 'n') + "0123456789", 77), std::string(70, 'n') + "0123456");
}

}  // namespace
}  // namespace kelvo::output
