/*
 * Checks how a number is laid out in a field drawn with # and commas: rounded to a whole number,
 * grouped where the picture has commas, and right-aligned, or written in full after a percent sign
 * when it is too wide. Tables of cases go through one helper, which holds the text and the
 * separately told width to the same expected string.
 */
#include "output/number_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::output {
namespace {

struct FieldCase {
  double value;
  const char* picture;
  std::string expected;
};

// Each case's text, and its width as told without making the text.
void ExpectFields(const std::vector<FieldCase>& cases) {
  for (const FieldCase& c : cases) {
    EXPECT_EQ(FormatNumberField(c.value, c.picture), c.expected)
        << "value " << c.value << " in " << c.picture;
    // The width counts the percent sign and the commas, so 1234 in ### is 5 wide, not 3.
    EXPECT_EQ(NumberFieldWidth(c.value, c.picture), c.expected.size())
        << "value " << c.value << " in " << c.picture;
  }
}

TEST(FormatNumberFieldTest, RightAlignsAndGroups) {
  ExpectFields({
      {7, "###", "  7"},
      {999, "###", "999"},
      {123, "###,###", "    123"},
      {1000, "###,###", "  1,000"},
      {999999, "###,###", "999,999"},
      {4567890, "#,###,###,###", "    4,567,890"},
      {9999999999, "#,###,###,###", "9,999,999,999"},
  });
}

// The sign is settled after rounding: -0.4 becomes 0 and, like -0.0, shows no minus.
TEST(FormatNumberFieldTest, ZeroIsOneDigitInTheLastPosition) {
  ExpectFields({
      {0, "###", "  0"},
      {0, "###,###", "      0"},
      {0, "#,###,###,###", "            0"},
      {-0.0, "###", "  0"},
      {0.4, "###", "  0"},
      {-0.4, "###", "  0"},
  });
}

TEST(FormatNumberFieldTest, RoundsHalfAwayFromZero) {
  ExpectFields({
      {0.5, "###", "  1"},
      {-0.5, "###", " -1"},
      {2.5, "###", "  3"},
      {-2.5, "###", " -3"},
      {1.49, "###", "  1"},
      {-1.51, "###", " -2"},
      // The largest double below 0.5: adding 0.5 and flooring would give 1.
      {0.49999999999999994, "###", "  0"},
      {1234.5, "###,###", "  1,235"},
  });
}

TEST(FormatNumberFieldTest, NegativeSignTakesAPosition) {
  ExpectFields({
      {-12, "###", "-12"},
      {-12345, "###,###", "-12,345"},
      {-1000, "###,###", " -1,000"},
      {-123, "###", "%-123"},
      {-123456, "###,###", "%-123,456"},
      {-999.5, "###", "%-1000"},
  });
}

// The fit is judged after rounding: 999.5 becomes 1000, four characters for three positions. Text
// that overflows keeps its grouping.
TEST(FormatNumberFieldTest, TooWideIsPercentAndTheWholeText) {
  ExpectFields({
      {1234, "###", "%1234"},
      {999.5, "###", "%1000"},
      {1000000, "###,###", "%1,000,000"},
      {1234567, "###,###", "%1,234,567"},
      {10000000000, "#,###,###,###", "%10,000,000,000"},
      {1e18, "#,###,###,###", "%1,000,000,000,000,000,000"},
  });
}

TEST(FormatNumberFieldTest, HugeValuesAreWrittenDigitForDigit) {
  // Beyond 2^64 no integer type holds the value; every digit must still be exact, on
  // either side of it.
  ExpectFields({
      {std::nextafter(std::ldexp(1.0, 64), 0.0), "###", "%18446744073709549568"},
      {std::ldexp(1.0, 64), "###", "%18446744073709551616"},
      {std::ldexp(1.0, 70), "###,###", "%1,180,591,620,717,411,303,424"},
  });
  const std::string largest = FormatNumberField(std::numeric_limits<double>::max(), "###");
  EXPECT_EQ(largest.size(), 1u + 309u);
  EXPECT_EQ(largest.substr(0, 12), "%17976931348");
  const std::string grouped = FormatNumberField(-std::numeric_limits<double>::max(), "###,###");
  EXPECT_EQ(grouped.substr(0, 10), "%-179,769,");
  // A percent sign and a minus, 309 digits, and 102 commas, since 308 / 3 rounds down to 102.
  EXPECT_EQ(grouped.size(), 2u + 309u + 102u);
  EXPECT_EQ(NumberFieldWidth(-std::numeric_limits<double>::max(), "###,###"), grouped.size());
}

// These take the percent sign even where the word would fit, as NAN would in three positions, and
// get no padding.
TEST(FormatNumberFieldTest, NotANumberAndInfinityOverflowVisibly) {
  const double inf = std::numeric_limits<double>::infinity();
  ExpectFields({
      {std::numeric_limits<double>::quiet_NaN(), "###", "%NAN"},
      {inf, "#,###,###,###", "%INF"},
      {-inf, "###,###", "%-INF"},
  });
}

}  // namespace
}  // namespace kelvo::output
