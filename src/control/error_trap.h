#pragma once

#include <string>
#include <string_view>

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
/// else, the step that failed reporting it. It only judges: the waits and the fatal path
/// are the run's.
class ErrorTrap {
 public:
  /// What the failed step does next.
  enum class Verdict {
    kRetry,     ///< wait, then try the step again
    kContinue,  ///< abandon the step and go on, the error reported by its caller
    kFatal,     ///< end the run
  };

  /// Judges error number `error`: kRetry for a locked file while the budget lasts (the
  /// wait it asks for is taken from the budget), kFatal for the fatal group, kContinue
  /// for anything else.
  Verdict Judge(int error);

  /// True when the fatal group holds `error`: a substring search in the fixed list, so
  /// the one-digit numbers 1, 2, 4, 5, 6, 7 and 8 are fatal too.
  static bool IsFatal(int error);

  /// How many more waits a locked file may still cause.
  int share_retry_budget() const { return share_retry_budget_; }

 private:
  int share_retry_budget_ = 60;
};

}  // namespace kelvo::control
