#pragma once

#include "control/channels.h"

namespace kelvo::console {
class Display;
class Screen;
}  // namespace kelvo::console
namespace kelvo::platform {
class Keyboard;
}

namespace kelvo::control {

struct Run;

/// The boundary between two steps of the work: a trapped Esc ends the run there, a trapped
/// lock key is switched off again there, and the operator's view of the screen is
/// refreshed every few hundred steps.
class KeyboardTraps : public StepBoundary {
 public:
  KeyboardTraps(platform::Keyboard& keyboard, console::Screen& screen, console::Display& display)
      : keyboard_(keyboard), screen_(screen), display_(display) {}

  /// The run that an Esc shuts down; until it is set, Esc and the lock keys wait.
  void Attach(Run* run) { run_ = run; }
  void AtBoundary() override;

 private:
  /// Sounds the short tone and switches the lock keys off again.
  void SuppressLockKeys();

  platform::Keyboard& keyboard_;
  console::Screen& screen_;
  console::Display& display_;
  Run* run_ = nullptr;
  unsigned steps_ = 0;
  bool shutting_down_ = false;
};

}  // namespace kelvo::control
