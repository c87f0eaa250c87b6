#pragma once

#include <string_view>

#include "run/run.h"

namespace kelvo::run {

/// Reads configuration lines 1 and 2 (board name; menu path and header directory) and
/// opens the new menu. kShutDown for a second line without a comma, kFinish when the menu
/// cannot be opened.
Next ReadConfigHeader(Run& run);

/// Reads configuration lines up to the next directory line, carrying out the ";S", ";B",
/// ";M" and ";H" commands met on the way (other ";" lines are comments), and processes that
/// directory line; `*found` is false, and nothing processed, at the end of the lines.
/// kFinish when the directory's step cannot go on.
Next ProcessNextDirectory(Run& run, bool* found);

}  // namespace kelvo::run
