#pragma once

#include <optional>

#include "control/channels.h"

namespace kelvo::console {
class Display;
class Screen;
}  // namespace kelvo::console
namespace kelvo::platform {
class Keyboard;
class Pause;
class Tone;
}  // namespace kelvo::platform

namespace kelvo::run {

/// The boundary between two steps of the work: a trapped Esc (or a termination request)
/// stops the work there, a trapped lock key is switched off again there, and the
/// operator's view of the screen is refreshed every few hundred steps. The waits for a
/// locked file are shown and taken here too, and a stop ends them at once.
class KeyboardTraps : public control::StepBoundary {
 public:
  KeyboardTraps(platform::Keyboard& keyboard, platform::Tone& tone, platform::Pause& pause,
                console::Screen& screen, console::Display& display)
      : keyboard_(keyboard), tone_(tone), pause_(pause), screen_(screen), display_(display) {}

  /// From here on Esc and the lock keys are honoured; until then they wait.
  void Arm() { armed_ = true; }
  /// The stop taken since the last boundary, if any: the run is to stop in order.
  std::optional<platform::StopCause> AtBoundary() override;
  /// Shows the wait for the file of `step` with the waits left, and waits; a key press
  /// ends the wait early, and a stop asked for before or meanwhile is returned.
  std::optional<platform::StopCause> WaitToRetry(const control::StepLabel& step,
                                                 int waits_left) override;

 private:
  /// Sounds the short tone and switches the lock keys off again.
  void SuppressLockKeys();
  /// The stop just taken; after it, no other.
  std::optional<platform::StopCause> Stopped();

  platform::Keyboard& keyboard_;
  platform::Tone& tone_;
  platform::Pause& pause_;
  console::Screen& screen_;
  console::Display& display_;
  bool armed_ = false;
  unsigned steps_ = 0;
};

}  // namespace kelvo::run
