#include "run/keyboard_traps.h"

#include <string>

#include "console/display.h"
#include "console/screen.h"
#include "platform/keyboard.h"
#include "platform/pause.h"
#include "platform/tone.h"
#include "run/messages.h"

namespace kelvo::run {
namespace {

// Steps between two refreshes of the screen: a listing of millions of lines makes a step
// every few nanoseconds, and even a look at the clock costs more than that.
constexpr unsigned kStepsPerRefresh = 256;

constexpr int kRetryWaitSeconds = 4;

}  // namespace

std::optional<platform::StopCause> KeyboardTraps::AtBoundary() {
  // Back from a stop: what the shell wrote meanwhile is drawn over.
  if (keyboard_.TakeContinued()) display_.Redraw(screen_);
  if (++steps_ % kStepsPerRefresh == 0) display_.Refresh(screen_);
  if (!armed_) return std::nullopt;
  if (keyboard_.TakeLockPress()) SuppressLockKeys();
  if (!keyboard_.TakeEscape()) return std::nullopt;
  return Stopped();
}

std::optional<platform::StopCause> KeyboardTraps::WaitToRetry(const control::StepLabel& step,
                                                              int waits_left) {
  screen_.SetColours(4, 7);
  ShowStatus(screen_, display_,
             "                   Waiting for File ....  = " + std::to_string(waits_left) + " ",
             step.Text());
  // An Esc or a termination request ends the pause at once, as any key does.
  pause_.Wait(kRetryWaitSeconds);
  if (!armed_ || !keyboard_.TakeEscape()) return std::nullopt;
  return Stopped();
}

std::optional<platform::StopCause> KeyboardTraps::Stopped() {
  // The shutdown's own steps close files without passing a boundary: no second stop.
  armed_ = false;
  return keyboard_.taken_stop_cause();
}

void KeyboardTraps::SuppressLockKeys() {
  tone_.LockTone();
  keyboard_.SwitchLocksOff();
}

}  // namespace kelvo::run
