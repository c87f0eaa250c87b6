#include "run/board_run.h"

#include <string>
#include <string_view>

#include "console/display.h"
#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "control/command_line.h"
#include "control/error_trap.h"
#include "control/run_stopped.h"
#include "run/config_lines.h"
#include "run/finish.h"
#include "run/keyboard_traps.h"
#include "run/menu_file.h"
#include "run/run.h"

namespace kelvo::run {
namespace {

void StartScreen(console::Screen& screen) {
  screen.SetColours(7, 0);
  screen.SetRegion(1, 24);
  screen.ClearRegion();
  console::DrawStatusScreen(screen);
}

// Takes the command tail into `run` and shows the conference code; false, with the error
// shown, for an empty tail.
bool ReadCommandLine(Run& run, std::string_view raw_tail) {
  const std::string tail = control::NormaliseTail(raw_tail);
  if (tail.empty()) {
    console::ShowStatus(run.screen, std::string(20, ' ') + "ERROR: COMMAND LINE PARM(s) MISSING");
    return false;
  }
  control::CommandLine line = control::ParseCommandTail(tail);
  run.config_name = std::move(line.config_name);
  run.conference_code = std::move(line.conference_code);
  run.options = line.options;
  run.screen.SetColours(14, 0);
  run.screen.Locate(4, 23);
  run.screen.Write(run.conference_code);
  return true;
}

// Opens the configuration on channel 1; false, with the error shown, when it cannot be
// opened.
bool OpenConfig(Run& run) {
  if (const control::StepResult opened =
          run.files.OpenRead(control::kConfigChannel, run.config_name);
      opened.failed()) {
    console::Screen& screen = run.screen;
    screen.Locate(23, 2);
    screen.SetColours(14, 7);
    console::ShowStatus(screen, std::string(10, ' ') + "** ERROR: CONFIG FILE (" + run.config_name +
                                    ") NOT FOUND! ERR:" + opened.error_text());
    screen.SetColours(7, 0);
    screen.Locate(0, 79);
    screen.Write(" ");
    screen.LineEnd();
    return false;
  }
  run.colour_file_name = run.config_name.substr(0, 7) + ".COL";
  return true;
}

// The run's steps in their order, up to its finish or its orderly stop. Any file step may
// instead stop the work at once by throwing RunStopped.
void PerformRun(Run& run, std::string_view tail) {
  if (!ReadCommandLine(run, tail) || !OpenConfig(run)) return;
  Next next = ReadConfigHeader(run);
  while (next == Next::kGoOn && !run.files.AtEnd(control::kConfigChannel)) {
    next = DispatchConfigLine(run);
  }
  switch (next) {
    case Next::kGoOn:
      WriteTotalsBox(run);
      FinishRun(run, FinishKind::kComplete);
      return;
    case Next::kFinish:
      FinishRun(run, FinishKind::kEarly);
      return;
    case Next::kShutDown:
      UserShutdown(run);
      return;
  }
}

}  // namespace

void RunKelvo(const std::vector<std::string>& arguments, Services& services,
              console::Screen& screen, console::Display& display) {
  KeyboardTraps traps(services.keyboard, services.tone, screen, display);
  control::ErrorTrap trap(screen, services.pause);
  control::Channels files(services.files, trap, traps);
  Run run(files, screen, services.clock, services.tone);
  StartScreen(screen);
  traps.Arm();
  try {
    PerformRun(run, control::CommandTail(arguments));
  } catch (const control::RunStopped& stopped) {
    // The fatal path has shown its message and closed the files already.
    if (stopped.reason == control::RunStopped::Reason::kUserShutdown) UserShutdown(run);
  }
  EndRun(run);
  display.Finish(screen);
}

}  // namespace kelvo::run
