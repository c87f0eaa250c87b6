#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/pause.h"
#include "platform/tone.h"

namespace kelvo::testing {

/// A pause that only records how long it was asked to wait.
class FakePause : public platform::Pause {
 public:
  void Wait(int seconds) override { waits.push_back(seconds); }
  std::vector<int> waits;
};

/// A clock set by the test.
class FakeClock : public platform::Clock {
 public:
  platform::LocalTime Now() const override { return now; }
  std::int64_t SteadyMilliseconds() const override { return steady_ms; }
  platform::LocalTime now{1995, 3, 15, 14, 7};
  std::int64_t steady_ms = 0;
};

/// A keyboard whose Esc presses the test schedules: the Esc comes at the given call of
/// TakeEscape (counted from 1), which happens at every step boundary.
class FakeKeyboard : public platform::Keyboard {
 public:
  bool TakeEscape() override { return ++calls == escape_at; }
  bool WaitForKey(int) override { return false; }
  bool TakeLockPress() override { return ++lock_calls == lock_press_at; }
  void SwitchLocksOff() override { ++switched_off; }
  long calls = 0;
  long escape_at = -1;
  long lock_calls = 0;
  long lock_press_at = -1;  ///< the call of TakeLockPress that reports a lock switched on
  int switched_off = 0;
};

/// A tone that counts its beeps.
class FakeTone : public platform::Tone {
 public:
  void Beep() override { ++beeps; }
  void LockTone() override { ++lock_tones; }
  int beeps = 0;
  int lock_tones = 0;
};

}  // namespace kelvo::testing
