#pragma once

#include "control/channels.h"

namespace kelvo::console {
class Display;
class Screen;
}  // namespace kelvo::console
namespace kelvo::platform {
class Keyboard;
class Tone;
}  // namespace kelvo::platform

namespace kelvo::run {

/// The boundary between two steps of the work: a trapped Esc stops the work there, a
/// trapped lock key is switched off again there, and the operator's view of the screen is
/// refreshed every few hundred steps.
class KeyboardTraps : public control::StepBoundary {
 public:
  KeyboardTraps(platform::Keyboard& keyboard, platform::Tone& tone, console::Screen& screen,
                console::Display& display)
      : keyboard_(keyboard), tone_(tone), screen_(screen), display_(display) {}

  /// From here on Esc and the lock keys are honoured; until then they wait.
  void Arm() { armed_ = true; }
  /// Throws RunStopped for an Esc taken since the last boundary.
  void AtBoundary() override;

 private:
  /// Sounds the short tone and switches the lock keys off again.
  void SuppressLockKeys();

  platform::Keyboard& keyboard_;
  platform::Tone& tone_;
  console::Screen& screen_;
  console::Display& display_;
  bool armed_ = false;
  unsigned steps_ = 0;
};

}  // namespace kelvo::run
