/*
 * Pins down how a text of seconds since 1970 becomes a UTC date and time, and which texts give no
 * value at all.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvo::platform {
namespace {

TEST(FixedTimeTest, ASourceDateEpochValueIsItsUtcDateAndTime) {
  struct Case {
    std::string text;
    LocalTime time;
  };
  // Leading zeros are accepted: 0000086400 is one full day, hence January 2.
  const Case cases[] = {
      {"0", {1970, 1, 1, 0, 0, 0}},
      {"795276420", {1995, 3, 15, 14, 7, 0}},
      {"946641630", {1999, 12, 31, 12, 0, 30}},
      {"951868740", {2000, 2, 29, 23, 59, 0}},    // a leap day of a century's year
      {"4107542399", {2100, 2, 28, 23, 59, 59}},  // 2100 is no leap year
      {"4107542400", {2100, 3, 1, 0, 0, 0}},
      {"253402300799", {9999, 12, 31, 23, 59, 59}},
      {"0000086400", {1970, 1, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::optional<LocalTime> time = FixedTimeOf(c.text);
    // Must stop the test here, since the next line dereferences the value.
    ASSERT_TRUE(time) << c.text;
    EXPECT_EQ(*time, c.time) << c.text;
  }
}

TEST(FixedTimeTest, AValueThatIsNoWholeNumberOfSecondsInRangeIsIgnored) {
  // 253402300800 is one second past the last time accepted above; the longest text exceeds 64 bits
  // and must not wrap into range.
  for (const char* text : {"", "-1", "+5", " 5", "5 ", "1.5", "12a", "0x10", "253402300800",
                           "9999999999999", "99999999999999999999999"}) {
    EXPECT_FALSE(FixedTimeOf(text)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace kelvo::platform
