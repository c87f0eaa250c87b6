#pragma once

#include <memory>

namespace kelvo::platform {

/// The console's sound: the beep of a configuration error.
class Tone {
 public:
  virtual ~Tone() = default;
  static std::unique_ptr<Tone> Create();

  /// The console beep.
  virtual void Beep() = 0;
};

}  // namespace kelvo::platform
