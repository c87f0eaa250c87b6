#include "text/crlf_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "support/reference_lines.h"

namespace kelvo::text {
namespace {

// True when copying `bytes` line by line, each line followed by CR LF, gives `bytes`.
bool CopiedUnchanged(std::string_view bytes) {
  return kelvo::testing::ReferenceBackup(bytes) == bytes;
}

// Feeds `bytes` to a check of `kind` in pieces of `piece` bytes.
bool Unchanged(const char* kind, std::string_view bytes, std::size_t piece) {
  CrLfCheck check(kind);
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    check.Feed(bytes.data() + at, std::min(piece, bytes.size() - at));
  }
  return check.Unchanged();
}

constexpr const char* kKinds[] = {"avx2", "sse2", "plain"};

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
      {"a lone LF first", "\nA 1\r\n", false},
      {"a lone CR", "A 1\rB 2\r\n", false},
      {"CR CR LF", "A 1\r\r\n", false},
      {"a CR at the end", "A 1\r\nB 2\r", false},
      {"no line end at the end", "A 1\r\nB 2", false},
      {"a Ctrl-Z at the end", "A 1\r\n\x1a", false},
      {"a Ctrl-Z inside", "A 1\x1a\r\n", false},
  };
  for (const char* kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind) + ": " + c.name);
      ASSERT_EQ(CopiedUnchanged(c.bytes), c.unchanged);
      for (std::size_t piece = 1; piece <= c.bytes.size() + 1; ++piece) {
        EXPECT_EQ(Unchanged(kind, c.bytes, piece), c.unchanged) << "pieces of " << piece;
      }
    }
  }
}

// The vector loops look at many bytes a step, each against the byte before it: a stray
// line end or Ctrl-Z is found wherever it lies, at the first byte of a step, its last, the
// first of a piece or in the tail after the last whole step.
TEST(CrLfCheckTest, EachKindFindsAStrayByteWhereverItLies) {
  std::string listing;
  for (int line = 0; listing.size() < 300; ++line) {
    listing += std::string(static_cast<std::size_t>(line * 7 % 23), 'A' + line % 26) + "\r\n";
  }
  const std::size_t pieces[] = {1, 31, 64, 65, 97, listing.size()};
  for (const char* kind : kKinds) {
    for (const std::size_t piece : pieces) {
      ASSERT_TRUE(Unchanged(kind, listing, piece)) << kind << ", pieces of " << piece;
    }
    for (std::size_t at = 0; at < listing.size(); ++at) {
      for (const char stray : {'\r', '\n', '\x1a', 'x'}) {
        std::string bytes = listing;
        bytes[at] = stray;
        const bool expected = CopiedUnchanged(bytes);
        for (const std::size_t piece : pieces) {
          EXPECT_EQ(Unchanged(kind, bytes, piece), expected)
              << kind << ": byte " << at << " made " << static_cast<int>(stray) << ", pieces of "
              << piece;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvo::text
