#pragma once

#include <memory>

namespace kelvo::platform {

/// The operator's keyboard (the controlling terminal), trapped for the whole run.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// The controlling terminal's keyboard, or one that never reports a key where there is none.
  static std::unique_ptr<Keyboard> Create();

  /// True once for every trapped Esc press (or termination request) since the last call.
  /// Called between every two steps of the work, so it must be cheap.
  virtual bool TakeEscape() = 0;
  /// Waits up to `milliseconds`; returns early, true, when any key is pressed.
  virtual bool WaitForKey(int milliseconds) = 0;
};

}  // namespace kelvo::platform
