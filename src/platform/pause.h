#pragma once

#include <memory>

namespace kelvo::platform {

/// Waiting for a number of seconds, as the error trap does before a retry.
class Pause {
 public:
  virtual ~Pause() = default;
  static std::unique_ptr<Pause> Create();

  /// Waits `seconds`; a key press (where a keyboard is attached) ends the wait early.
  virtual void Wait(int seconds) = 0;
};

}  // namespace kelvo::platform
