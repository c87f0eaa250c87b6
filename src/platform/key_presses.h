#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/keyboard.h"

namespace kelvo::platform {

/// What a keyboard's reader thread hands to the run: trapped Esc presses, lock presses,
/// and a count of key presses that a wait watches. The reader calls Press() and
/// LockCameOn(); the run's thread takes and waits.
class KeyPresses {
 public:
  /// A key was pressed; `trapped_escape` when it is an Esc that stops the run.
  void Press(bool trapped_escape);
  /// Caps Lock or Num Lock came on while both were off.
  void LockCameOn() { lock_press_.store(true, std::memory_order_relaxed); }

  /// True once for every trapped Esc since the last call; cheap when there was none.
  bool TakeEscape() { return escape_.load(std::memory_order_relaxed) && escape_.exchange(false); }
  /// True once for every stop since the last call: a termination request (`requested`,
  /// whose cause `request_cause()` tells) or a trapped Esc; a request wins. `*cause` is set
  /// to what stopped the run.
  bool TakeStop(bool requested, StopCause (*request_cause)(), StopCause* cause) {
    const bool esc = TakeEscape();
    if (requested)
      *cause = request_cause();
    else if (esc)
      *cause = StopCause::kEscape;
    return requested || esc;
  }
  /// True once for every lock press since the last call; cheap when there was none.
  bool TakeLockPress() {
    return lock_press_.load(std::memory_order_relaxed) && lock_press_.exchange(false);
  }

  /// Waits up to `milliseconds` for a key press, or for `requests()` (a count of
  /// termination requests, looked at every 50 ms) to move; true when either came.
  bool WaitForKey(int milliseconds, unsigned (*requests)());

 private:
  std::atomic<bool> escape_{false};
  std::atomic<bool> lock_press_{false};
  std::mutex mutex_;
  std::condition_variable key_pressed_;
  std::uint64_t keys_ = 0;  // key presses so far, under mutex_
};

/// A keyboard where there is nothing to read: only termination requests come, as Esc
/// presses. `Requests` takes the host's requests to end the process while it lives: its
/// Take() is true once for every request since the last call, its TakeContinued() once
/// after every stop and continue, and its static Count() and LastCause() tell how many
/// requests came and what the last one was.
template <typename Requests>
class SilentKeyboard final : public Keyboard {
 public:
  bool TakeEscape() override { return requests_.Take(); }
  StopCause taken_stop_cause() const override { return Requests::LastCause(); }
  bool TakeContinued() override { return requests_.TakeContinued(); }
  bool WaitForKey(int milliseconds) override {
    return presses_.WaitForKey(milliseconds, &Requests::Count);
  }

 private:
  KeyPresses presses_;  // never pressed: only termination requests end a wait
  Requests requests_;
};

}  // namespace kelvo::platform
