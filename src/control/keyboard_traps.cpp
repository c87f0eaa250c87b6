#include "control/keyboard_traps.h"

#include "console/display.h"
#include "control/finish.h"
#include "control/run.h"
#include "platform/keyboard.h"
#include "platform/tone.h"

namespace kelvo::control {
namespace {

// Steps between two refreshes of the screen: a listing of millions of lines makes a step
// every few nanoseconds, and even a look at the clock costs more than that.
constexpr unsigned kStepsPerRefresh = 256;

}  // namespace

void KeyboardTraps::AtBoundary() {
  if (++steps_ % kStepsPerRefresh == 0) display_.Refresh(screen_);
  if (!run_) return;
  if (keyboard_.TakeLockPress()) SuppressLockKeys();
  if (!shutting_down_ && keyboard_.TakeEscape()) {
    shutting_down_ = true;  // the shutdown's own file steps pass boundaries too
    UserShutdown(*run_);
  }
}

void KeyboardTraps::SuppressLockKeys() {
  run_->tone.LockTone();
  keyboard_.SwitchLocksOff();
}

}  // namespace kelvo::control
