#pragma once

#include <functional>
#include <string>

namespace kelvo::console {
class Screen;
}
namespace kelvo::platform {
class Pause;
}

namespace kelvo::control {

/// The run-wide policy for a failed step: a locked file (70) is waited for and retried
/// within a budget, the fatal group ends the run, and the work goes on after anything
/// else, the step that failed reporting it.
class ErrorTrap {
 public:
  /// What the failed step does next.
  enum class Verdict { kRetry, kContinue };

  ErrorTrap(console::Screen& screen, platform::Pause& pause) : screen_(screen), pause_(pause) {}

  /// Handles error number `error`. Returns kRetry after a wait, or kContinue; on the
  /// fatal path it shows the message, calls `close_all` and throws RunStopped.
  Verdict Handle(int error, const std::function<void()>& close_all);

  /// True when the fatal group holds `error`: a substring search in the fixed list, so
  /// the one-digit numbers 1, 2, 4, 5, 6, 7 and 8 are fatal too.
  static bool IsFatal(int error);

  /// How many more waits a locked file may still cause.
  int share_retry_budget() const { return share_retry_budget_; }

  /// The fatal path for `error`, which never returns.
  [[noreturn]] void Fatal(int error, const std::function<void()>& close_all);

 private:
  console::Screen& screen_;
  platform::Pause& pause_;
  int share_retry_budget_ = 60;
};

}  // namespace kelvo::control
