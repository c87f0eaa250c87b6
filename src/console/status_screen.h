#pragma once

#include <string_view>

#include "console/screen.h"

namespace kelvo::console {

/// Draws the fixed parts of the status screen: the header box with its captions and the
/// grey bar of the status window. Leaves the colours 0 on 7.
void DrawStatusScreen(Screen& screen);

/// Shows `message` on row 24 in the current colours; afterwards rows 8 to 22 are the
/// scrolling region and the cursor is back on its table row (row 22 when it was outside).
/// The message, with `detail` for the log, is announced.
void ShowStatus(Screen& screen, std::string_view message, std::string_view detail = {});

/// ShowStatus for a message that only tells how far the run is; it is not announced.
void ShowProgress(Screen& screen, std::string_view message);

/// ShowProgress with the fixed "Processing..." text.
void ShowProcessing(Screen& screen);

/// Writes a failure report on the error line (row 23, from column 2) in the current
/// colours, followed by a line end; the report is announced.
void ShowOnErrorLine(Screen& screen, std::string_view report);

/// Writes `text` at the cursor, followed by a line end, and announces it as `kind`.
void ShowAtCursor(Screen& screen, MessageKind kind, std::string_view text);

}  // namespace kelvo::console
