#pragma once

#include <string>

#include "platform/keyboard.h"

namespace kelvo::control {

/// Thrown when the work stops at once, from within a file step: after the error trap's
/// fatal path, or for an Esc taken at a step boundary. Only the run on top catches it.
struct RunStopped {
  /// Why the work stopped.
  enum class Reason { kFatalError, kUserShutdown };
  Reason reason;
  int error = 0;     ///< kFatalError: the error number
  std::string step;  ///< kFatalError: the step it met, as "creating HDR\KLV001.001"
  platform::StopCause cause = platform::StopCause::kEscape;  ///< kUserShutdown: what asked
};

}  // namespace kelvo::control
