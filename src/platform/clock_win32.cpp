#include <windows.h>

#include <chrono>

#include "platform/clock.h"

namespace kelvo::platform {
namespace {

// The local time of the Windows clock; steady time from the standard library.
class WindowsClock final : public Clock {
 public:
  LocalTime Now() const override {
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  }

  std::int64_t SteadyMilliseconds() const override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  }
};

}  // namespace

std::unique_ptr<Clock> CreateHostClock() { return std::make_unique<WindowsClock>(); }

}  // namespace kelvo::platform
