#pragma once

#include <string_view>

#include "run/run.h"

namespace kelvo::run {

/// Reads configuration lines 1 and 2 (board name; menu path and header directory) and
/// opens the new menu. kShutDown for a second line without a comma, kFinish when the menu
/// cannot be opened.
Next ReadConfigHeader(Run& run);

/// Reads one further configuration line and carries it out: a directory line, or one of
/// the ";S", ";B", ";M" and ";H" commands; other ";" lines are comments. kFinish when the
/// directory's step cannot go on.
Next DispatchConfigLine(Run& run);

}  // namespace kelvo::run
