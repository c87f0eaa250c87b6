#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kelvo::console {
class Screen;
}
namespace kelvo::platform {
class Pause;
}

namespace kelvo::control {

/// What a failed step was doing, for the log: a verb and the file, and the new name of a
/// rename ("creating HDR\KLV001.001").
struct StepLabel {
  std::string_view verb;
  std::string_view file;
  std::string_view to = {};
  /// The verb, the file and " to " the new name, each where given.
  std::string Text() const;
};

/// The run-wide policy for a failed step: a locked file (70) is waited for and retried
/// within a budget, the fatal group ends the run, and the work goes on after anything
/// else, the step that failed reporting it.
class ErrorTrap {
 public:
  /// What the failed step does next.
  enum class Verdict { kRetry, kContinue };

  ErrorTrap(console::Screen& screen, platform::Pause& pause) : screen_(screen), pause_(pause) {}

  /// Handles error number `error` of the step `step`. Returns kRetry after a wait, or
  /// kContinue; on the fatal path it shows the message, calls `close_all` and throws
  /// RunStopped. The log learns which step it was.
  Verdict Handle(int error, const StepLabel& step, const std::function<void()>& close_all);

  /// True when the fatal group holds `error`: a substring search in the fixed list, so
  /// the one-digit numbers 1, 2, 4, 5, 6, 7 and 8 are fatal too.
  static bool IsFatal(int error);

  /// How many more waits a locked file may still cause.
  int share_retry_budget() const { return share_retry_budget_; }

  /// The fatal path for `error` met by `step`, which never returns.
  [[noreturn]] void Fatal(int error, const StepLabel& step, const std::function<void()>& close_all);

 private:
  console::Screen& screen_;
  platform::Pause& pause_;
  int share_retry_budget_ = 60;
};

}  // namespace kelvo::control
