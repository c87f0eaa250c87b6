#include "run/finish.h"

#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "output/number_field.h"
#include "platform/pause.h"
#include "run/checked.h"
#include "run/messages.h"
#include "run/run_stopped.h"

namespace kelvo::run {
namespace {

constexpr int kFatalPauseSeconds = 5;

std::string_view FatalText(int error) {
  switch (error) {
    case 51:
      return ")  Error: Internal error; Cannot Continue....    ";
    case 55:
      return ")  Error: File already open; Cannot Continue.... ";
    case 58:
      return ")  Error: File already exists; Cannot Continue....";
    case 61:
      return ")  Error:  Disk Full; Cannot Continue....        ";
    case 68:
      return ")  Error: Device unavailable; Cannot Continue....";
    case 70:
      return ")  Error: Premission denied (SHARE) Cannot Continue";
    case 71:
      return ")  Error: Disk not ready; Cannot Continue....    ";
    case 72:
      return ")  Error: Disk-media error; Cannot Continue....  ";
    case 74:
      return ")  Error: Rename across disks; Cannot Continue....";
    case 76:
      return ")  Error: Path Noth Found; Cannot Continue....    ";
    default:
      return ")      Kelvo Program Fatal Error!                 ";
  }
}

std::string Summary(const Run& run) {
  const std::string lead = "            Directories Updated: ";
  if (run.dirs_updated == 0) return lead + "/M " + " Menu: " + run.menu_path;
  const std::string digits = std::to_string(run.dirs_updated % 1000 + 1000).substr(1);
  return lead + digits + "    Menu: " + run.menu_path;
}

void PaintTotalsBar(Run& run) {
  console::Screen& screen = run.screen;
  screen.SetColours(0, 4);
  screen.Locate(25, 2);
  screen.Write(std::string(77, ' '));
  screen.SetColours(14, 4);
  screen.Locate(25, 9);
  screen.Write("Totals:");
  screen.Locate(25, console::kTableFilesColumn);
  screen.Write(output::FormatNumberField(run.counters.total_files, output::kFilesPicture));
  screen.Locate(25, console::kTableBytesColumn);
  screen.Write(output::FormatNumberField(run.counters.total_bytes, output::kBytesPicture));
}

// The summary on the status row, then the totals bar on the last row; the line end after
// it scrolls the whole screen by one row.
void ShowFinishScreen(Run& run) {
  console::Screen& screen = run.screen;
  screen.SetColours(1, 7);
  ShowStatus(run, Summary(run));
  screen.SetRegion(1, 25);
  screen.Locate(24, 78);
  screen.Write(" ");
  screen.LineEnd();
  PaintTotalsBar(run);
  screen.SetColours(7, 0);
  screen.LineEnd();
}

// Closes the new menu after its last "@XFF"; false, with the failure reported, when it
// did not close cleanly (it may then be incomplete).
bool CloseNewMenu(Run& run) {
  // A failed write makes the close fail too: it is reported there.
  Check(run, run.files.Write(control::kMenuChannel, "@XFF"));
  const control::StepResult closed = Checked(run, run.files.Close(control::kMenuChannel));
  if (closed.ok()) return true;
  ReportOnErrorLine(
      run, "** ERR: FILE ( " + run.menu_path + ".NEW" + " ) ON CLOSE " + closed.error_text());
  return false;
}

}  // namespace

MenuFate FinishRun(Run& run, FinishKind kind) {
  ShowFinishScreen(run);
  if (const control::StepResult closed = Checked(run, run.files.Close(control::kConfigChannel));
      closed.failed()) {
    ReportOnErrorLine(run,
                      "** ERR: FILE (" + run.config_name + ") ON CLOSE " + closed.error_text());
  }
  if (!CloseNewMenu(run) || kind == FinishKind::kEarly) return MenuFate::kNotSwapped;
  if (run.options.skip_menu_swap) return MenuFate::kLeftNew;
  // The new menu replaces the installed one in one atomic rename, so there is no moment
  // without a menu, even if the run is stopped here. A swap that did not happen is said,
  // so the operator does not take the old menu for the new one.
  if (const control::StepResult renamed =
          Checked(run, run.files.Rename(run.menu_path + ".NEW", run.menu_path));
      renamed.failed()) {
    ReportOnErrorLine(
        run, "** ERR: FILE ( " + run.menu_path + ".NEW" + " ) ON RENAME " + renamed.error_text());
    return MenuFate::kNotSwapped;
  }
  return MenuFate::kInstalled;
}

void UserShutdown(Run& run) {
  console::Screen& screen = run.screen;
  screen.SetRegion(1, 25);
  run.files.CloseAll();
  screen.SetColours(31, 1);
  screen.Locate(24, 1);
  screen.Write(std::string(15, ' ') + "User Requested ShutDown [Esc]ape Key Pressed. Bye!" +
               std::string(13, ' '));
  screen.LineEnd();
  screen.Locate(25, 1);
  screen.SetColours(7, 0);
  screen.Write(std::string(79, ' '));
}

void FatalPath(Run& run, int error, const std::string& step) {
  console::Screen& screen = run.screen;
  screen.SetColours(4, 7);
  ShowStatus(run, "(" + std::to_string(error) + std::string(FatalText(error)), step);
  run.pause.Wait(kFatalPauseSeconds);
  screen.SetRegion(1, 25);
  screen.Locate(24, 79);
  screen.Write(" ");
  screen.LineEnd();
  screen.SetColours(7, 0);
  run.files.CloseAll();
  throw RunStopped{RunStopped::Reason::kFatalError, error, step};
}

void EndRun(Run& run) {
  run.screen.SetColours(7, 0);
  run.screen.Locate(25, 0);
  run.files.CloseAll();
}

}  // namespace kelvo::run
