/*
 * Supplies the host clock: calendar time comes from the system's wall clock, steady time from a
 * separate one that setting the date does not move.
 */
#include <chrono>
#include <ctime>

#include "platform/clock.h"

namespace kelvo::platform {
namespace {

// Local calendar time through the C library, which knows the time zone (TZ).
class PosixClock final : public Clock {
 public:
  LocalTime Now() const override {
    const std::time_t now = std::time(nullptr);
    std::tm parts = {};
    LocalTime result;
    // A failed conversion yields all zeros, month and day included.
    if (!::localtime_r(&now, &parts)) return result;
    // tm_year counts from 1900 and tm_mon from 0: 95 and 0 mean January 1995.
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    return result;
  }

  std::int64_t SteadyMilliseconds() const override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  }
};

}  // namespace

std::unique_ptr<Clock> CreateHostClock() { return std::make_unique<PosixClock>(); }

}  // namespace kelvo::platform
