/*
 * Checks how the viewer's arguments become a request, and that bad ones are reported as text in
 * its `error` field, which stays empty on success.
 */
#include "view/view_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::view {
namespace {

TEST(ParseViewArgumentsTest, TakesFilesAndOptionsInAnyOrder) {
  const ViewRequest request = ParseViewArguments({"A.TXT", "-o", "out", "--plain", "B.TXT"});
  EXPECT_EQ(request.error, "");
  EXPECT_EQ(request.files, (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(request.png_out, "out");
  EXPECT_TRUE(request.plain);

  const ViewRequest board = ParseViewArguments({"--board", "CONF001.CFG"});
  EXPECT_EQ(board.error, "");
  EXPECT_EQ(board.board, "CONF001.CFG");

  // After "--" even names that look like options are files, so `plain` stays false.
  const ViewRequest ended = ParseViewArguments({"--", "-o", "--plain"});
  EXPECT_EQ(ended.files, (std::vector<std::string>{"-o", "--plain"}));
  EXPECT_FALSE(ended.plain);
  EXPECT_TRUE(ParseViewArguments({"-h"}).help);
}

TEST(ParseViewArgumentsTest, NamesWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // An empty name after -o counts as a missing one, and an option alone does not stand in for a
  // file.
  const std::vector<Case> cases = {
      {{}, "no file to show"},
      {{"--plain"}, "no file to show"},
      {{"A.TXT", "-o"}, "-o needs a name after it"},
      {{"A.TXT", "-o", ""}, "-o needs a name after it"},
      {{"--board"}, "--board needs a name after it"},
      {{"--board", "C.CFG", "A.TXT"}, "--board takes no further files"},
      {{"-x", "A.TXT"}, "unknown option -x"},
  };
  for (const Case& c : cases) {
    // The whole message is compared, so a change of wording in the parser must be made here too.
    EXPECT_EQ(ParseViewArguments(c.arguments).error, c.error) << c.error;
  }
}

}  // namespace
}  // namespace kelvo::view
