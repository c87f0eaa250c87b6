#pragma once

#include <memory>

namespace kelvo::platform {

/// What asked the run to stop.
enum class StopCause { kEscape, kInterrupt, kTerminate, kHangUp };

/// The operator's keyboard (the controlling terminal), trapped for the whole run. From its
/// creation to its end it also turns the termination signals (interrupt, terminate, hang-up)
/// into Esc presses, and it holds the terminal in the mode it reads keys in.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// The controlling terminal's keyboard, or one that never reports a key where there is
  /// none; either way termination requests come as Esc presses until it is destroyed.
  /// Where a second request ends the process at once, it exits with `stopped_status`.
  static std::unique_ptr<Keyboard> Create(int stopped_status = 0);

  /// True once for every trapped Esc press (or termination request) since the last call.
  /// Called between every two steps of the work, so it must be cheap.
  virtual bool TakeEscape() = 0;
  /// What the last press or request that TakeEscape reported was.
  virtual StopCause taken_stop_cause() const { return StopCause::kEscape; }
  /// Waits up to `milliseconds`; returns early, true, when any key is pressed.
  virtual bool WaitForKey(int milliseconds) = 0;

  /// True once for every trapped lock press since the last call: Caps Lock or Num Lock
  /// came on while both were off. Called as often as TakeEscape. A keyboard whose lock
  /// state cannot be seen never reports one.
  virtual bool TakeLockPress() { return false; }
  /// Switches Caps Lock, Num Lock and Scroll Lock off, where their state can be set.
  virtual void SwitchLocksOff() {}
};

}  // namespace kelvo::platform
