#include "control/error_trap.h"

#include <string_view>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/run_stopped.h"
#include "platform/error_number.h"
#include "platform/pause.h"

namespace kelvo::control {
namespace {

constexpr std::string_view kFatalErrorList = "51,55,58,61,68,70,71,72,74,76";
constexpr int kRetryWaitSeconds = 4;
constexpr int kFatalPauseSeconds = 5;

std::string_view FatalText(int error) {
  switch (error) {
    case 51:
      return ")  Error: Internal error; Cannot Continue....    ";
    case 55:
      return ")  Error: File already open; Cannot Continue.... ";
    case 58:
      return ")  Error: File already exists; Cannot Continue....";
    case 61:
      return ")  Error:  Disk Full; Cannot Continue....        ";
    case 68:
      return ")  Error: Device unavailable; Cannot Continue....";
    case 70:
      return ")  Error: Premission denied (SHARE) Cannot Continue";
    case 71:
      return ")  Error: Disk not ready; Cannot Continue....    ";
    case 72:
      return ")  Error: Disk-media error; Cannot Continue....  ";
    case 74:
      return ")  Error: Rename across disks; Cannot Continue....";
    case 76:
      return ")  Error: Path Noth Found; Cannot Continue....    ";
    default:
      return ")      Kelvo Program Fatal Error!                 ";
  }
}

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

ErrorTrap::Verdict ErrorTrap::Handle(int error, const StepLabel& step,
                                     const std::function<void()>& close_all) {
  if (error == platform::kLocked) {
    --share_retry_budget_;
    if (share_retry_budget_ > 0) {
      screen_.SetColours(4, 7);
      console::ShowStatus(screen_,
                          "                   Waiting for File ....  = " +
                              std::to_string(share_retry_budget_) + " ",
                          step.Text());
      pause_.Wait(kRetryWaitSeconds);
      return Verdict::kRetry;
    }
  } else {
    share_retry_budget_ = 50;
  }
  if (!IsFatal(error)) return Verdict::kContinue;
  Fatal(error, step, close_all);
}

void ErrorTrap::Fatal(int error, const StepLabel& step, const std::function<void()>& close_all) {
  const std::string step_text = step.Text();
  screen_.SetColours(4, 7);
  console::ShowStatus(screen_, "(" + std::to_string(error) + std::string(FatalText(error)),
                      step_text);
  pause_.Wait(kFatalPauseSeconds);
  screen_.SetRegion(1, 25);
  screen_.Locate(24, 79);
  screen_.Write(" ");
  screen_.LineEnd();
  screen_.SetColours(7, 0);
  close_all();
  throw RunStopped{RunStopped::Reason::kFatalError, error, step_text};
}

}  // namespace kelvo::control
