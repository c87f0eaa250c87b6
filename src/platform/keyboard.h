#pragma once

#include <memory>
#include <string>

namespace kelvo::platform {

/// How the terminal is given back when the process stops (Ctrl-Z) or must end at once, as
/// the display chosen at start-up decided it.
struct TerminalHandback {
  /// The bytes that give a drawn-on terminal its colours and cursor back; empty for a log.
  std::string screen;
  /// Standard output is the run's log: a run ended at once writes a last line to it.
  bool log = false;
};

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
  /// Gives the terminal back now as the last handback says (modes, colours, cursor): for a
  /// process about to end abnormally. Async-signal-safe.
  static void GiveTerminalBack();

  /// Tells how the terminal is given back from now on (see TerminalHandback); until then
  /// there are no screen bytes, and standard output is a log when it is no terminal.
  static void SetHandback(const TerminalHandback& handback);
  /// True once after the process was stopped and continued (Ctrl-Z, then `fg`): the
  /// terminal has been taken again, and the whole screen must be drawn anew.
  virtual bool TakeContinued() { return false; }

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
