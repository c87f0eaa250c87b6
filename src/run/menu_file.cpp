#include "run/menu_file.h"

#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "output/menu_lines.h"
#include "run/checked.h"
#include "run/colour_file.h"
#include "run/messages.h"

namespace kelvo::run {
namespace {

// A failed write leaves the new menu incomplete; its close at the finish says so and
// keeps it from replacing the installed menu.
void WriteMenu(Run& run, std::string_view text) {
  Check(run, run.files.Write(control::kMenuChannel, text));
}

}  // namespace

Next OpenMenuFile(Run& run) {
  console::Screen& screen = run.screen;
  screen.SetColours(14, 0);
  screen.Locate(4, 50);
  screen.Write(run.menu_path);
  screen.Locate(8, 0);

  const std::string work_name = run.menu_path + ".NEW";
  // The work file is written in place, so that a run that stops early leaves it as far
  // as it got; it takes the installed menu's permissions, which it is to replace.
  platform::CreateOptions in_place;
  in_place.whole_when_closed = false;
  in_place.mode_from = run.menu_path;
  if (const control::StepResult created =
          Checked(run, run.files.Create(control::kMenuChannel, work_name, in_place));
      created.failed()) {
    ReportOnErrorLine(run, "** ERR: FILE " + work_name + " ON OPEN!   ERR:" + created.error_text());
    return Next::kFinish;
  }
  WriteMenu(run, "@X00");
  ReadColourFile(run);
  if (run.colours.clear_menu_screen) WriteMenu(run, output::kMenuClearScreen);
  WriteMenu(run, output::MenuHead(run.colours, run.menu_box, run.bbs_name));
  return Next::kGoOn;
}

void WriteMenuRow(Run& run, const config::DirectoryLine& dir, const DirectoryResult& result) {
  WriteMenu(run, output::MenuRow(run.colours, dir.dir_number, result.description,
                                 result.counts.files, result.counts.bytes));
}

void WriteMessageLine(Run& run, std::string_view line) {
  WriteMenu(run, output::MenuMessageLine(run.colours, line));
}

void WriteSubtotalLine(Run& run) {
  WriteMenu(run, output::MenuSubtotalLine(run.colours, run.counters.subtotal_files,
                                          run.counters.subtotal_bytes));
}

void WriteBlankLine(Run& run) { WriteMenu(run, output::MenuBlankLine()); }

void WriteTotalsBox(Run& run) {
  WriteMenu(run,
            output::MenuTotalsBox(run.colours, run.counters.total_files, run.counters.total_bytes));
}

}  // namespace kelvo::run
