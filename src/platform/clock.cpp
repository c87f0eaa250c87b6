/*
 * Create() makes the host clock first and wraps it in a FixedClock only when SOURCE_DATE_EPOCH
 * parses. FixedTimeOf() checks the digits, splits the seconds into whole days and a remainder, and
 * leaves the days to SetDate(). The wrapper owns the host clock and still asks it for steady time.
 */
#include "platform/clock.h"

#include <cstdlib>

namespace kelvo::platform {
namespace {

// The last second of the year 9999.
constexpr std::int64_t kLatestSecond = 253402300799;

// The calendar date of a day counted from 1970-01-01, in the proleptic Gregorian
// calendar (eras of 400 years, each starting on 1 March).
void SetDate(std::int64_t days, LocalTime& time) {
  // Day 0 moves to 1 March of year 0, which puts a leap day last in its counted year.
  days += 719468;
  const std::int64_t era = days / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Day 306 gives month 10, which becomes 1 January below.
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
  time.day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  time.month =
      static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  // January and February close a year counted from March, so they belong to the next calendar
  // year.
  time.year = static_cast<int>(year_of_era + era * 400 + (time.month <= 2 ? 1 : 0));
}

// The host's steady clock under a calendar time that stands still.
class FixedClock final : public Clock {
 public:
  FixedClock(LocalTime time, std::unique_ptr<Clock> host) : time_(time), host_(std::move(host)) {}

  LocalTime Now() const override { return time_; }
  std::int64_t SteadyMilliseconds() const override { return host_->SteadyMilliseconds(); }

 private:
  LocalTime time_;
  std::unique_ptr<Clock> host_;
};

}  // namespace

std::optional<LocalTime> FixedTimeOf(std::string_view text) {
  // Twelve digits are enough for kLatestSecond and keep the sum below from overflowing.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t seconds = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds > kLatestSecond) return std::nullopt;
  LocalTime time;
  SetDate(seconds / 86400, time);
  const auto of_day = static_cast<int>(seconds % 86400);
  time.hour = of_day / 3600;
  time.minute = of_day / 60 % 60;
  time.second = of_day % 60;
  return time;
}

std::unique_ptr<Clock> Clock::Create() {
  auto host = CreateHostClock();
  const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
  if (!fixed) return host;
  const auto time = FixedTimeOf(fixed);
  // A malformed or too late value counts as unset.
  if (!time) return host;
  return std::make_unique<FixedClock>(*time, std::move(host));
}

}  // namespace kelvo::platform
