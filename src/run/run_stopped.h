#pragma once

#include <string>

#include "platform/keyboard.h"

namespace kelvo::run {

/// Thrown when the work stops at once: after the fatal path, or for a stop asked for at a
/// step boundary or during a wait. Thrown only where the run looks at a step's outcome
/// (Checked), and caught only by the run on top.
struct RunStopped {
  /// Why the work stopped.
  enum class Reason { kFatalError, kUserShutdown };
  Reason reason;
  int error = 0;     ///< kFatalError: the error number
  std::string step;  ///< kFatalError: the step it met, as "creating HDR\KLV001.001"
  platform::StopCause cause = platform::StopCause::kEscape;  ///< kUserShutdown: what asked
};

}  // namespace kelvo::run
