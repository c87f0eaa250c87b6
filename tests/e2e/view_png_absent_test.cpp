// Built instead of the PNG tests when libansilove or libpng is missing: says what is not
// tested, and that kelvo-view built without libansilove refuses -o with the reason.
#include <gtest/gtest.h>

#include "e2e/view_board.h"

namespace kelvo::e2e {
namespace {

TEST(ViewPngTest, NeedsLibansiloveAndLibpng) {
  GTEST_SKIP() << "the PNG tests need libansilove and libpng (libansilove-dev, libpng-dev), "
                  "which this build was made without";
}

#ifndef KELVO_VIEW_DRAWS_PNG
TEST(ViewPngTest, WithoutLibansiloveMinusOSaysWhatItNeeds) {
  ViewBoard board;
  EXPECT_NE(board.View("--exit-status -o menu.png MENU.TXT"), 0);
  EXPECT_NE(board.err().find("PNG output needs libansilove"), std::string::npos) << board.err();
  EXPECT_FALSE(board.Exists("menu.png"));
}
#endif

}  // namespace
}  // namespace kelvo::e2e
