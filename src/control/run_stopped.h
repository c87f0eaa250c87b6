#pragma once

namespace kelvo::control {

/// Thrown when the work stops at once, from within a file step: after the error trap's
/// fatal path, or for an Esc taken at a step boundary. Only the run on top catches it.
struct RunStopped {
  /// Why the work stopped.
  enum class Reason { kFatalError, kUserShutdown };
  Reason reason;
};

}  // namespace kelvo::control
