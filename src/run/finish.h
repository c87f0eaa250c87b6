#pragma once

#include <string>

#include "run/outcome.h"
#include "run/run.h"

namespace kelvo::run {

/// How the run came to its finish.
enum class FinishKind {
  kComplete,  ///< after the last configuration line and the totals box
  kEarly,     ///< a step could not go on: the new menu is partial
};

/// The finish: the summary and totals on the screen, the close of the configuration and
/// of the new menu, and the swap that puts a complete new menu in place. A partial one
/// keeps its work name, and the installed menu stays. Returns what became of the new menu.
MenuFate FinishRun(Run& run, FinishKind kind);

/// The orderly stop (Esc, or a configuration whose second line has no comma): closes
/// every file as it stands, renames and deletes nothing, and shows the goodbye line.
void UserShutdown(Run& run);

/// The fatal path for error `error` met by the step `step` ("creating HDR\KLV001.001"):
/// its message on the status row (the step for the log), a pause, the whole screen as
/// the region, every file closed as it stands; then the run ends by throwing RunStopped.
[[noreturn]] void FatalPath(Run& run, int error, const std::string& step);

/// The last step of every way out: grey on black, the cursor on row 25, every file closed.
void EndRun(Run& run);

}  // namespace kelvo::run
