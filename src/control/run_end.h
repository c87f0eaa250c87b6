#pragma once

namespace kelvo::control {

/// Thrown by the ways out that never return (the finish, the fatal path of the error trap,
/// the user's shutdown, an empty command line); caught by the driver, which ends the run.
struct RunEnded {};

}  // namespace kelvo::control
