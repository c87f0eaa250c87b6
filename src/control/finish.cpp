/*
 * Ends a run, in order or on request. FinishRun shows the summary and totals, closes the
 * configuration and the menu, and then swaps the new menu in; UserShutdown closes the channels as
 * they stand and says goodbye. Both leave through EndRun, whose exception unwinds to the driver,
 * so neither returns to its caller.
 */
#include "control/finish.h"

#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "control/run_end.h"
#include "output/number_field.h"

namespace kelvo::control {
namespace {

std::string Summary(const Run& run) {
  const std::string lead = "            Directories Updated: ";
  if (run.dirs_updated == 0) return lead + "/M " + " Menu: " + run.menu_path;
  // Three digits with leading zeros, the thousands dropped: 7 becomes 1007 and then 007, while
  // 1234 gives 234.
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
  screen.Locate(25, 57);
  screen.Write(output::FormatNumberField(run.counters.total_files, "###,###"));
  screen.Locate(25, 65);
  screen.Write(output::FormatNumberField(run.counters.total_bytes, "#,###,###,###"));
}

}  // namespace

void FinishRun(Run& run) {
  console::Screen& screen = run.screen;
  screen.SetColours(1, 7);
  console::ShowStatus(screen, Summary(run));
  screen.SetRegion(1, 25);
  screen.Locate(24, 78);
  screen.Write(" ");
  screen.LineEnd();
  PaintTotalsBar(run);
  screen.SetColours(7, 0);
  screen.LineEnd();

  Channels& files = run.files;
  files.Close(kConfigChannel);
  if (files.TakeFailure()) {
    console::ShowOnErrorLine(
        run.screen, "** ERR: FILE (" + run.config_name + ") ON CLOSE " + files.error_number_text());
  }
  // The outcome of this write is not looked at here: Close reports a failed write even when the
  // close itself goes well, so the check below covers both.
  files.Write(kMenuChannel, "@XFF");
  files.Close(kMenuChannel);
  if (files.TakeFailure()) {
    console::ShowOnErrorLine(run.screen, "** ERR: FILE ( " + run.menu_path + ".NEW" +
                                             " ) ON CLOSE " + files.error_number_text());
    // Throws before the rename, so an incomplete .NEW file does not replace the installed menu.
    EndRun();
  }
  // The new menu replaces the installed one in one atomic rename, so there is no moment
  // without a menu, even if the run is stopped here.
  if (!run.options.skip_menu_swap) {
    files.Rename(run.menu_path + ".NEW", run.menu_path);
    // A swap that did not happen is said, so the operator does not take the old menu
    // for the new one.
    if (files.TakeFailure()) {
      console::ShowOnErrorLine(run.screen, "** ERR: FILE ( " + run.menu_path + ".NEW" +
                                               " ) ON RENAME " + files.error_number_text());
    }
  }
  EndRun();
}

void EndRun() { throw RunEnded{}; }

void UserShutdown(Run& run) {
  console::Screen& screen = run.screen;
  screen.SetRegion(1, 25);
  // Files still being written that take their name on closing are dropped here, so the earlier
  // ones stay. The driver calls CloseAll again after the throw, by then with nothing left open.
  run.files.CloseAll();
  screen.SetColours(31, 1);
  screen.Locate(24, 1);
  screen.Write(std::string(15, ' ') + "User Requested ShutDown [Esc]ape Key Pressed. Bye!" +
               std::string(13, ' '));
  screen.LineEnd();
  screen.Locate(25, 1);
  screen.SetColours(7, 0);
  screen.Write(std::string(79, ' '));
  EndRun();
}

}  // namespace kelvo::control
