/*
 * Carries one run from the first screen to the last. RunKelvo builds the traps, the channels and
 * the run state, then draws the screen, takes the command tail, opens the configuration and works
 * through its lines. The RunEnded exception that EndRun throws is how a step leaves early and also
 * how a finished run leaves; RunKelvo catches it, so EndOfRun closes the channels either way.
 */
#include "control/driver.h"

#include "config/config_reader.h"
#include "console/display.h"
#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "control/command_line.h"
#include "control/error_trap.h"
#include "control/finish.h"
#include "control/keyboard_traps.h"
#include "control/run.h"
#include "control/run_end.h"
#include "output/menu_file.h"

namespace kelvo::control {
namespace {

void StartScreen(console::Screen& screen) {
  screen.SetColours(7, 0);
  screen.SetRegion(1, 24);
  screen.ClearRegion();
  console::DrawStatusScreen(screen);
}

// Opens the configuration on channel 1; a configuration that cannot be opened ends the run.
void OpenConfig(Run& run) {
  run.files.OpenRead(kConfigChannel, run.config_name);
  if (run.files.TakeFailure()) {
    console::Screen& screen = run.screen;
    screen.Locate(23, 2);
    screen.SetColours(14, 7);
    console::ShowStatus(screen, std::string(10, ' ') + "** ERROR: CONFIG FILE (" + run.config_name +
                                    ") NOT FOUND! ERR:" + run.files.error_number_text());
    screen.SetColours(7, 0);
    screen.Locate(0, 79);
    screen.Write(" ");
    screen.LineEnd();
    EndRun();
  }
  // Seven characters of the whole name, not of its stem: KELVO123.CFG gives KELVO12.COL. Reached
  // only with the configuration open, since EndRun throws.
  run.colour_file_name = run.config_name.substr(0, 7) + ".COL";
}

void ReadConfiguration(Run& run) {
  config::ReadConfigHeader(run);
  while (!run.files.AtEnd(kConfigChannel)) config::DispatchConfigLine(run);
  output::WriteTotalsBox(run);
  // Ends by throwing RunEnded, so control does not come back here.
  FinishRun(run);
}

// The last step of every way out.
void EndOfRun(Run& run) {
  run.screen.SetColours(7, 0);
  run.screen.Locate(25, 0);
  run.files.CloseAll();
}

}  // namespace

void RunKelvo(const std::vector<std::string>& arguments, Services& services,
              console::Screen& screen, console::Display& display) {
  KeyboardTraps traps(services.keyboard, screen, display);
  ErrorTrap trap(screen, services.pause);
  Channels files(services.files, trap, traps);
  Run run(files, screen, services.clock, services.tone);
  try {
    StartScreen(screen);
    // The channels need the traps and the run needs the channels, so the traps can learn of the
    // run only now.
    traps.Attach(&run);
    ReadCommandLine(run, CommandTail(arguments));
    OpenConfig(run);
    ReadConfiguration(run);
  } catch (const RunEnded&) {
  }
  EndOfRun(run);
  display.Finish(screen);
}

}  // namespace kelvo::control
