#pragma once

#include <string_view>

#include "console/screen.h"

namespace kelvo::console {

/// Draws the fixed parts of the status screen: the header box with its captions and the
/// grey bar of the status window. Leaves the colours 0 on 7.
void DrawStatusScreen(Screen& screen);

/// Shows `message` on row 24 in the current colours; afterwards rows 8 to 22 are the
/// scrolling region and the cursor is back on its table row (row 22 when it was outside).
void ShowStatus(Screen& screen, std::string_view message);

/// ShowStatus with the fixed "Processing..." text.
void ShowProcessing(Screen& screen);

/// Writes a failure report on the error line (row 23, from column 2) in the current
/// colours, followed by a line end.
void ShowOnErrorLine(Screen& screen, std::string_view report);

}  // namespace kelvo::console
