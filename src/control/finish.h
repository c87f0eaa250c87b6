#pragma once

#include "control/run.h"

namespace kelvo::control {

/// The finish: the summary and totals on the screen, the close of the configuration and
/// of the new menu, and the swap that puts the new menu in place. Never returns.
[[noreturn]] void FinishRun(Run& run);

/// Ends the run from wherever it stands; the driver then restores the console and exits 0.
[[noreturn]] void EndRun();

/// The orderly stop (Esc, or a configuration whose second line has no comma): closes
/// every file as it stands, renames and deletes nothing, and shows the goodbye line.
[[noreturn]] void UserShutdown(Run& run);

}  // namespace kelvo::control
