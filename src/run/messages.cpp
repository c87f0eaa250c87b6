/*
 * Sends each message two ways, to the screen and to the display for its log. The two report
 * functions also raise run.error_reports.
 */
#include "run/messages.h"

#include "console/display.h"
#include "console/screen.h"
#include "console/status_screen.h"

namespace kelvo::run {

void ShowStatus(console::Screen& screen, console::Display& display, std::string_view message,
                std::string_view detail) {
  // The screen gets the message alone; the detail goes to the display only.
  console::ShowProgress(screen, message);
  display.Message(console::MessageKind::kStatus, message, detail);
}

void ShowStatus(Run& run, std::string_view message, std::string_view detail) {
  ShowStatus(run.screen, run.display, message, detail);
}

void ShowAtCursor(Run& run, std::string_view text) {
  console::WriteAtCursor(run.screen, text);
  run.display.Message(console::MessageKind::kStatus, text, {});
}

// Counts one report per call, so a failure goes through this or ReportAtCursor, not both, or it is
// counted twice.
void ReportOnErrorLine(Run& run, std::string_view report) {
  console::WriteOnErrorLine(run.screen, report);
  run.display.Message(console::MessageKind::kErrorReport, report, {});
  ++run.error_reports;
}

void ReportAtCursor(Run& run, std::string_view report) {
  console::WriteAtCursor(run.screen, report);
  run.display.Message(console::MessageKind::kErrorReport, report, {});
  ++run.error_reports;
}

}  // namespace kelvo::run
