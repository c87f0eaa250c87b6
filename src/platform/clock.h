#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace kelvo::platform {

/// Local date and time of day.
struct LocalTime {
  int year = 0;    ///< e.g. 1995
  int month = 0;   ///< 1 to 12
  int day = 0;     ///< 1 to 31
  int hour = 0;    ///< 0 to 23
  int minute = 0;  ///< 0 to 59
  int second = 0;  ///< 0 to 60

  bool operator==(const LocalTime&) const = default;
};

/// The system clock: the calendar time for header files, a steady clock for throttling.
class Clock {
 public:
  virtual ~Clock() = default;
  /// The host's clock, or, where SOURCE_DATE_EPOCH holds a valid time, a clock whose
  /// calendar time stands at that moment (see FixedTimeOf); the steady clock runs either way.
  static std::unique_ptr<Clock> Create();

  virtual LocalTime Now() const = 0;
  /// Milliseconds on a clock that never goes back.
  virtual std::int64_t SteadyMilliseconds() const = 0;
};

/// The moment that a SOURCE_DATE_EPOCH value names, as a UTC date and time, so that a run
/// given it writes the same files in every time zone; nothing when the value is not a
/// whole number of seconds from 0 (1970-01-01 00:00:00) to the end of the year 9999.
std::optional<LocalTime> FixedTimeOf(std::string_view seconds_since_1970);

/// The host's own clock.
std::unique_ptr<Clock> CreateHostClock();

}  // namespace kelvo::platform
