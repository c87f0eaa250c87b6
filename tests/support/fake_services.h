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
  long calls = 0;
  long escape_at = -1;
};

/// A tone that counts its beeps.
class FakeTone : public platform::Tone {
 public:
  void Beep() override { ++beeps; }
  int beeps = 0;
};

}  // namespace kelvo::testing
