#include "text/crlf_check.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::text {
namespace {

// Whether a file copied line by line keeps its bytes, fed whole and fed in pieces of every
// size, so that a CR LF split between two pieces counts as one line end.
TEST(CrLfCheckTest, TellsAFileThatCopyingLineByLineLeavesAsItIs) {
  struct Case {
    const char* name;
    std::string bytes;
    bool unchanged;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"CR LF throughout", "A 1\r\nB 2\r\n\r\n", true},
      {"a lone LF", "A 1\r\nB 2\n", false},
      {"a lone CR", "A 1\rB 2\r\n", false},
      {"CR CR LF", "A 1\r\r\n", false},
      {"no line end at the end", "A 1\r\nB 2", false},
      {"a Ctrl-Z at the end", "A 1\r\n\x1a", false},
      {"a Ctrl-Z inside", "A 1\x1a\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t piece = 1; piece <= c.bytes.size() + 1; ++piece) {
      CrLfCheck check;
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        check.Feed(c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
      }
      EXPECT_EQ(check.Unchanged(), c.unchanged) << "pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace kelvo::text
