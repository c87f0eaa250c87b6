#pragma once

#include <memory>

namespace kelvo::platform {

class Keyboard;

/// Waiting for a number of seconds, as the error trap does before a retry.
class Pause {
 public:
  virtual ~Pause() = default;
  /// A pause that any key press on `keyboard` ends early.
  static std::unique_ptr<Pause> Create(Keyboard& keyboard);

  /// Waits `seconds`; a key press (where a keyboard is attached) ends the wait early.
  virtual void Wait(int seconds) = 0;
};

}  // namespace kelvo::platform
