#include "run/keyboard_traps.h"

#include "console/display.h"
#include "control/run_stopped.h"
#include "platform/keyboard.h"
#include "platform/tone.h"

namespace kelvo::run {
namespace {

// Steps between two refreshes of the screen: a listing of millions of lines makes a step
// every few nanoseconds, and even a look at the clock costs more than that.
constexpr unsigned kStepsPerRefresh = 256;

}  // namespace

void KeyboardTraps::AtBoundary() {
  // Back from a stop: what the shell wrote meanwhile is drawn over.
  if (keyboard_.TakeContinued()) display_.Redraw(screen_);
  if (++steps_ % kStepsPerRefresh == 0) display_.Refresh(screen_);
  if (!armed_) return;
  if (keyboard_.TakeLockPress()) SuppressLockKeys();
  if (keyboard_.TakeEscape()) {
    // The shutdown's own steps close files without passing a boundary: no second Esc.
    armed_ = false;
    throw control::RunStopped{
        control::RunStopped::Reason::kUserShutdown, 0, {}, keyboard_.taken_stop_cause()};
  }
}

void KeyboardTraps::SuppressLockKeys() {
  tone_.LockTone();
  keyboard_.SwitchLocksOff();
}

}  // namespace kelvo::run
