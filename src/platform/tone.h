#pragma once

#include <memory>

namespace kelvo::platform {

/// The console's sound: the beep of a configuration error, the tone of a trapped lock key.
class Tone {
 public:
  virtual ~Tone() = default;
  /// Sounds on the controlling terminal; silent where there is none.
  static std::unique_ptr<Tone> Create();

  /// The console beep.
  virtual void Beep() = 0;
  /// The short high tone (1100 Hz for about 8 ms) with which a lock key is switched off
  /// again; the console beep where no tone of a given pitch can be made.
  virtual void LockTone() { Beep(); }
};

}  // namespace kelvo::platform
