#pragma once

#include <cstdint>
#include <memory>

namespace kelvo::platform {

/// Local date and time of day.
struct LocalTime {
  int year = 0;    ///< e.g. 1995
  int month = 0;   ///< 1 to 12
  int day = 0;     ///< 1 to 31
  int hour = 0;    ///< 0 to 23
  int minute = 0;  ///< 0 to 59
  int second = 0;  ///< 0 to 60
};

/// The system clock: the calendar time for header files, a steady clock for throttling.
class Clock {
 public:
  virtual ~Clock() = default;
  static std::unique_ptr<Clock> Create();

  virtual LocalTime Now() const = 0;
  /// Milliseconds on a clock that never goes back.
  virtual std::int64_t SteadyMilliseconds() const = 0;
};

}  // namespace kelvo::platform
