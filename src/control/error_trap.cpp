/*
 * Decides whether a failed step is retried, abandoned or ends the run, and words the step's label.
 */
#include "control/error_trap.h"

#include <string_view>

#include "platform/error_number.h"

namespace kelvo::control {
namespace {

constexpr std::string_view kFatalErrorList = "51,55,58,61,68,70,71,72,74,76";

}  // namespace

std::string StepLabel::Text() const {
  std::string text(verb);
  if (!file.empty()) text.append(text.empty() ? "" : " ").append(file);
  if (!to.empty()) text.append(" to ").append(to);
  return text;
}

bool ErrorTrap::IsFatal(int error) {
  return kFatalErrorList.find(std::to_string(error)) != std::string_view::npos;
}

ErrorTrap::Verdict ErrorTrap::Judge(int error) {
  if (error == platform::kLocked) {
    // Counted down before the test, so the initial 60 allows 59 retries; the next lock falls
    // through to the list, where 70 is fatal.
    --share_retry_budget_;
    if (share_retry_budget_ > 0) return Verdict::kRetry;
  } else {
    share_retry_budget_ = 50;
  }
  return IsFatal(error) ? Verdict::kFatal : Verdict::kContinue;
}

}  // namespace kelvo::control
