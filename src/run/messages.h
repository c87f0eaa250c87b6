#pragma once

#include <string_view>

#include "run/run.h"

namespace kelvo::console {
class Display;
class Screen;
}  // namespace kelvo::console

namespace kelvo::run {

/// Shows `message` in the status window (console::ShowProgress) and tells the display,
/// for its log, with `detail`, what the screen has no room for.
void ShowStatus(console::Screen& screen, console::Display& display, std::string_view message,
                std::string_view detail = {});
/// ShowStatus on the run's screen and display.
void ShowStatus(Run& run, std::string_view message, std::string_view detail = {});
/// Shows `text` at the cursor, followed by a line end, and tells the display.
void ShowAtCursor(Run& run, std::string_view text);

/// Reports a failure on the error line, tells the display and counts the report.
void ReportOnErrorLine(Run& run, std::string_view report);
/// Reports a failure at the cursor, followed by a line end, tells the display and counts
/// the report.
void ReportAtCursor(Run& run, std::string_view report);

}  // namespace kelvo::run
