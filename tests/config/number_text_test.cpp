/*
 * Checks the reading of numbers from text and the writing of single-precision numbers back to
 * text. NumberFromText takes the longest number a text begins with and gives 0 where there is
 * none, so BeginsWithNumber is needed to tell such a text from a real 0. SingleText writes a
 * number with up to seven digits, and DirNumberText keeps the last three characters of such a
 * text.
 */
#include "config/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::config {
namespace {

struct TextCase {
  std::string text;
  double expected;
};

// The comparison is exact, with no tolerance, so the expected values also pin the rounding. It
// cannot tell -0 from 0, which has a test of its own below.
void ExpectNumbers(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    EXPECT_EQ(NumberFromText(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(NumberFromTextTest, DecimalNumbers) {
  ExpectNumbers({
      {"7", 7},
      {"007", 7},
      {"+5", 5},
      {"-5", -5},
      {"1.5", 1.5},
      {".5", 0.5},
      {"5.", 5},
      {"-.25", -0.25},
      {"0.1", 0.1},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
  });
}

TEST(NumberFromTextTest, BlanksTabsAndLineFeedsAreIgnoredAnywhere) {
  ExpectNumbers({
      {"7 ", 7},
      {"  7", 7},
      {"1 2", 12},
      {"\t1\n2", 12},
      {"- 5", -5},
      {"1 . 5", 1.5},
      {"    1234567", 1234567},
      {"1 E 3", 1000},
  });
}

// A carriage return ends the number, unlike the tab and line feed above. The last text is split
// into two literals because "\02" would be read as one octal escape, and its length is given
// because the zero byte would otherwise end the string.
TEST(NumberFromTextTest, StopsAtTheFirstCharacterThatCannotGoOn) {
  ExpectNumbers({
      {"1,234", 1},
      {"12abc", 12},
      {"1.2.3", 1.2},
      {"1-2", 1},
      {"1\r2", 1},
      {std::string("4\0"
                   "2",
                   3),
       4},
  });
}

TEST(NumberFromTextTest, NoLeadingNumberGivesZero) {
  ExpectNumbers({
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {".", 0},
      {"-", 0},
      {"+.", 0},
      {"E3", 0},
      {".E3", 0},
      {"--5", 0},
  });
}

// A text begins with a number exactly when a digit is read before reading stops: a size
// field that holds none is told from one that holds 0.
TEST(BeginsWithNumberTest, TellsTextsThatHoldANumberFromTextsThatHoldNone) {
  const struct {
    const char* text;
    bool number;
  } cases[] = {
      {"0", true},        {"   1234", true}, {"- 5", true}, {"+.5", true},   {"\t\n7", true},
      {"&17", true},      {"&H1F", true},    {"&o7", true}, {"12abc", true}, {"", false},
      {"   ", false},     {"abc", false},    {".", false},  {"-", false},    {"+.", false},
      {"--5", false},     {"&", false},      {"&H", false}, {"&8", false},   {"&HG", false},
      {" BBS-re", false}, {"E3", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BeginsWithNumber(c.text), c.number) << "[" << c.text << "]";
    // The two functions have to agree: a text without a number must also be read as 0.
    if (!c.number) {
      EXPECT_EQ(NumberFromText(c.text), 0) << "[" << c.text << "]";
    }
  }
}

// A D works like an E. Without a digit after the letter and its sign, the exponent is dropped and
// the digits before it still count, so "1E+" is 1.
TEST(NumberFromTextTest, ExponentOnlyWhenDigitsFollow) {
  ExpectNumbers({
      {"1E3", 1000},
      {"1e3", 1000},
      {"1D3", 1000},
      {"1d-2", 0.01},
      {"2E+2", 200},
      {"1.5E1", 15},
      {"1E", 1},
      {"1E+", 1},
      {"1E-x", 1},
      {"1Ex", 1},
      {"3DX", 3},
  });
}

// Octal is the default after "&", with or without an O. In "&178" the 8 is no octal digit, so
// reading stops at 17, which is 1 * 8 + 7 = 15. "&HFFFF" is 65535, not -1 as in a signed 16-bit
// integer, and a minus sign before "&" leaves no number at all.
TEST(NumberFromTextTest, AmpersandNumbersAreOctalOrHexadecimalAndNeverNegative) {
  ExpectNumbers({
      {"&H1F", 31},
      {"&hff", 255},
      {"& H 1 F", 31},
      {"&HFFFF", 65535},
      {"&HFFFFFFFF", 4294967295.0},
      {"&H", 0},
      {"&Hg", 0},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&178", 15},
      {"&8", 0},
      {"&", 0},
      {"-&H10", 0},
      {"&H1.5", 1},
  });
}

// The digits and the exponent must be combined before the range is judged. A 1 with 399 zeros is
// infinite as a double, yet with "E-399" it is exactly 1. Likewise a point, 300 zeros and a 1 is
// 1E-301, and "E300" brings it back to 0.1. Exponents too long for an integer must still give
// infinity or 0.
TEST(NumberFromTextTest, LongInputsNeitherOverflowNorLoseRounding) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string ones_of_400 = "1" + std::string(399, '0');
  ExpectNumbers({
      {ones_of_400, inf},
      {"-" + ones_of_400, -inf},
      {"1" + std::string(300, '0'), 1e300},
      {std::string(400, '0') + "1", 1},
      {"0." + std::string(400, '0') + "1", 0},
      {"." + std::string(300, '0') + "1E300", 0.1},
      {ones_of_400 + "E-399", 1},
      {"1E99999999999999999999999", inf},
      {"1E-99999999999999999999999", 0},
      {"0E99999999999999999999999", 0},
      {"&H" + std::string(400, 'F'), inf},
      {"&" + std::string(400, '7'), inf},
  });
}

TEST(NumberFromTextTest, ZeroIsNeverNegative) {
  for (const char* text : {"-0", "-0.000", "-0E5", "-1E-400"}) {
    const double value = NumberFromText(text);
    EXPECT_EQ(value, 0) << text;
    // The sign bit has to be looked at, since -0 == 0 holds. "-1E-400" gets here by underflow, the
    // others by a zero mantissa.
    EXPECT_FALSE(std::signbit(value)) << text;
  }
}

TEST(DirNumberTextTest, LastThreeCharactersOfTheSingleTextOfTheNumberPlus1000) {
  struct Case {
    float number;
    const char* text;
  };
  // The sum, not the number, decides the form: 9998999 gives 9999999, still seven digits, but
  // 9999000 gives 10000000, written as 1E+07 and cut to "+07". Sums with short texts keep the sign
  // position, so -1000 gives " 0" with only two characters.
  const Case cases[] = {
      {0, "000"},       {5, "005"},     {1005, "005"},     {9998999, "999"},
      {1234, "234"},    {5.5f, "5.5"},  {-2000, "000"},    {1e9f, "+09"},  // 1.000001E+09
      {-1000, " 0"},    {-950, " 50"},  {-999.5f, " .5"},  {-1000.5f, "-.5"},
      {-1001, "-1"},    {-1100, "100"}, {-999.25f, ".75"},  // " .75"
      {9999000, "+07"},                                     // 1E+07
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirNumberText(c.number), c.text) << "number " << c.number;
  }
}

TEST(SingleTextTest, SevenDigitsNoLeadingZeroAndABlankBeforeAPositive) {
  struct Case {
    float value;
    const char* text;
  };
  // 1234567 just fits in seven digits, while 12345678 is rounded and goes to an exponent of at
  // least two digits.
  const Case cases[] = {
      {0, " 0"},          {0.5f, " .5"},         {-0.5f, "-.5"},
      {1000, " 1000"},    {1234567, " 1234567"}, {12345678, " 1.234568E+07"},
      {-0.001f, "-.001"}, {0.1f, " .1"},         {1e-5f, " 1E-05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SingleText(c.value), c.text) << "value " << c.value;
  }
}

}  // namespace
}  // namespace kelvo::config
