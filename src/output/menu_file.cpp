/*
 * Writes the parts of the menu file to the menu channel, taking the text from the menu_lines
 * functions and the values from the shared Run. OpenMenuFile must come first, since it creates the
 * file and reads the colours the later lines use. The other functions write the counters as they
 * stand at the call and do not reset them.
 */
#include "output/menu_file.h"

#include <string>

#include "config/colour_file.h"
#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "control/finish.h"
#include "output/menu_lines.h"

namespace kelvo::output {

void OpenMenuFile(control::Run& run) {
  console::Screen& screen = run.screen;
  screen.SetColours(14, 0);
  screen.Locate(4, 50);
  screen.Write(run.menu_path);
  screen.Locate(8, 0);

  // A separate name leaves the file at menu_path untouched here: for "MENU" the output goes to
  // "MENU.NEW".
  const std::string work_name = run.menu_path + ".NEW";
  run.files.Create(control::kMenuChannel, work_name);
  if (run.files.TakeFailure()) {
    console::ShowOnErrorLine(
        screen, "** ERR: FILE " + work_name + " ON OPEN!   ERR:" + run.files.error_number_text());
    control::FinishRun(run);
  }
  run.files.Write(control::kMenuChannel, "@X00");
  // Must precede the clear-screen test and the header box, as both depend on settings held in the
  // run. With the "@X00" above, the clear codes give the same bytes as MenuOpening(true).
  config::ReadColourFile(run);
  if (run.colours.clear_menu_screen) {
    run.files.Write(control::kMenuChannel, kMenuClearScreen);
  }
  run.files.Write(control::kMenuChannel, MenuHead(run.colours, run.menu_box, run.bbs_name));
}

void WriteMenuRow(control::Run& run) {
  run.files.Write(control::kMenuChannel,
                  MenuRow(run.colours, run.dir.dir_number, run.dir.dir_description,
                          run.counters.dir_files, run.counters.dir_bytes));
}

void WriteMessageLine(control::Run& run, std::string_view line) {
  run.files.Write(control::kMenuChannel, MenuMessageLine(run.colours, line));
}

void WriteSubtotalLine(control::Run& run) {
  run.files.Write(control::kMenuChannel, MenuSubtotalLine(run.colours, run.counters.subtotal_files,
                                                          run.counters.subtotal_bytes));
}

void WriteTotalsBox(control::Run& run) {
  run.files.Write(control::kMenuChannel,
                  MenuTotalsBox(run.colours, run.counters.total_files, run.counters.total_bytes));
}

}  // namespace kelvo::output
