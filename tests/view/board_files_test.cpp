/*
 * Checks which display files a configuration's lines lead to and in what order, with the lines
 * passed in memory, so that no board on disk is needed.
 */
#include "view/board_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::view {
namespace {

using Names = std::vector<std::string>;

TEST(BoardDisplayFilesTest, TheMenuThenEveryHeaderFileInMenuOrder) {
  const std::vector<std::string> config = {
      "  THE BOARD",
      "C:\\BBS\\MENU.TXT,C:\\WORK\\",
      ";HText",
      "12,lists\\A.LST,Twelve",
      ";S",
      "0,lists\\B.LST,Number 0: no header",
      ",lists\\C.LST,A leading comma: no header",
      ";M  A message",
      "1005,lists\\D.LST,The last three digits",
      "12,lists\\E.LST,Twelve again: named once",
      "7",  // too few commas: kelvo's run ends here
      "8,lists\\F.LST,Never reached",
  };
  // A header's number is cut or padded to three digits, 1005 to 005 and 12 to 012, and the folder
  // after the second line's comma goes in front.
  EXPECT_EQ(BoardDisplayFiles(config, "001", false),
            (Names{"C:\\BBS\\MENU.TXT", "C:\\WORK\\KLV001.012", "C:\\WORK\\KLV001.005"}));
  EXPECT_EQ(BoardDisplayFiles(config, "001", true), (Names{"C:\\BBS\\MENU.TXT"}));
  EXPECT_EQ(BoardDisplayFiles({"B", "MENU.TXT,", "3,X.LST,Three"}, "01.", false),
            (Names{"MENU.TXT", "KLV01..003"}));
}

TEST(BoardDisplayFilesTest, NothingWithoutAHeaderFolderLine) {
  // Without a comma in the second line the result is false, which is not the same as a list
  // holding just the menu.
  EXPECT_FALSE(BoardDisplayFiles({"B", "MENU.TXT"}, "001", false));
  EXPECT_FALSE(BoardDisplayFiles({"B"}, "001", false));
  EXPECT_FALSE(BoardDisplayFiles({}, "001", false));
}

}  // namespace
}  // namespace kelvo::view
