#include "view/display_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::view {
namespace {

// The pieces of `text`, one letter a kind (t text, c colour, s save, r restore, x clear,
// n line end, b tab) with the piece's bytes, e.g. "c[@X1F] t[AB]".
std::string Pieces(std::string_view text) {
  std::string out;
  CodeScanner scanner(text);
  for (Piece piece; scanner.Next(&piece);) {
    if (!out.empty()) out += ' ';
    out += "tcsrxnb"[static_cast<int>(piece.kind)];
    out += '[' + std::string(piece.bytes) + ']';
  }
  return out;
}

TEST(CodeScannerTest, SplitsEveryCodeFormAndLeavesNonCodesAsText) {
  struct Case {
    std::string text;
    std::string pieces;
  };
  const std::vector<Case> cases = {
      {"@X1FAB@X07", "c[@X1F] t[AB] c[@X07]"},
      {"@x1F@X1f@Xab", "t[@] t[x1F] c[@X1f] c[@Xab]"},  // only the digits may be lower case
      {"@X00A@XFF@Xff", "s[@X00] t[A] r[@XFF] r[@Xff]"},
      {"@XG1@X1G", "t[@] t[XG1] t[@] t[X1G]"},
      {"AB@X\r\nC", "t[AB] t[@] t[X] n[\r\n] t[C]"},
      {"A@X1", "t[A] t[@] t[X1]"},
      {"a @ b@", "t[a ] t[@] t[ b] t[@]"},
      {"@CLS@@cls@@CLS", "x[@CLS@] t[@] t[cls] t[@] t[@] t[CLS]"},
      {"A\rB\nC\r\n\n", "t[A] n[\r] t[B] n[\n] t[C] n[\r\n] n[\n]"},
      {"\tA\x01\x1b", "b[\t] t[A\x01\x1b]"},
      {"A\x1a@X1FB", "t[A]"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
  }
}

TEST(CodeScannerTest, ReadsTheColourOfACode) {
  CodeScanner scanner("@X4e@Xa1");
  Piece piece;
  ASSERT_TRUE(scanner.Next(&piece));
  EXPECT_EQ(piece.colour, 0x4E);
  ASSERT_TRUE(scanner.Next(&piece));
  EXPECT_EQ(piece.colour, 0xA1);
  EXPECT_EQ(scanner.offset(), 8u);
}

TEST(ColourCodeTest, WritesUpperCaseDigits) {
  EXPECT_EQ(ColourCode(0x07), "@X07");
  EXPECT_EQ(ColourCode(0xAF), "@XAF");
  EXPECT_EQ(ColourCode(0x00), "@X00");
}

}  // namespace
}  // namespace kelvo::view
