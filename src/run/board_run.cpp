#include "run/board_run.h"

#include <string>
#include <string_view>

#include "build_info.h"
#include "console/display.h"
#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "control/error_trap.h"
#include "output/log_lines.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "run/checked.h"
#include "run/command_line.h"
#include "run/config_lines.h"
#include "run/finish.h"
#include "run/header_file.h"
#include "run/keyboard_traps.h"
#include "run/menu_file.h"
#include "run/messages.h"
#include "run/run.h"
#include "run/run_stopped.h"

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
  const std::string tail = NormaliseTail(raw_tail);
  if (tail.empty()) {
    ShowStatus(run, std::string(20, ' ') + "ERROR: COMMAND LINE PARM(s) MISSING");
    return false;
  }
  CommandLine line = ParseCommandTail(tail);
  run.config_name = std::move(line.config_name);
  run.conference_code = std::move(line.conference_code);
  run.options = line.options;
  run.screen.SetColours(14, 0);
  run.screen.Locate(4, 23);
  run.screen.Write(run.conference_code);
  return true;
}

// A tail that begins with "/" names no file, as under DOS, where it is read as options.
// A host path that begins so is not opened either: its "/" would turn options on.
control::StepResult OpenConfigNamed(Run& run) {
  if (run.config_name.front() == '/') {
    run.display.Advise(
        "kelvo: a configuration named from \"/\" is not opened: run Kelvo in "
        "the board's folder (or give it with -C) and name the configuration "
        "without its path");
    return control::StepResult{platform::kFileNotFound};
  }
  return Checked(run, run.files.OpenRead(control::kConfigChannel, run.config_name));
}

// Opens the configuration on channel 1; the error, shown, when it cannot be opened.
platform::ErrorNumber OpenConfig(Run& run) {
  if (const control::StepResult opened = OpenConfigNamed(run); opened.failed()) {
    console::Screen& screen = run.screen;
    screen.Locate(23, 2);
    screen.SetColours(14, 7);
    ShowStatus(run, std::string(10, ' ') + "** ERROR: CONFIG FILE (" + run.config_name +
                        ") NOT FOUND! ERR:" + opened.error_text());
    screen.SetColours(7, 0);
    screen.Locate(0, 79);
    screen.Write(" ");
    screen.LineEnd();
    return opened.error;
  }
  run.colour_file_name = run.config_name.substr(0, 7) + ".COL";
  return platform::kNoError;
}

// The run's steps in their order, up to its finish or its orderly stop, noting in
// `outcome` how it ended. Where a file step's outcome is looked at (Checked), the work may
// instead stop at once by throwing RunStopped.
void PerformRun(Run& run, std::string_view tail, const Services& services, RunOutcome& outcome) {
  using End = RunOutcome::End;
  if (!ReadCommandLine(run, tail)) {
    outcome.end = End::kNoTail;
    return;
  }
  if ((outcome.error = OpenConfig(run))) {
    outcome.end = End::kConfigNotOpened;
    return;
  }
  Next next = ReadConfigHeader(run);
  // A backup renames each listing before it is counted, and sizes taken from disk come from
  // the run's own reading of folders: nothing is counted ahead then. The threads start once
  // the work menu is made and locked, so that one given it as a listing meets the run's lock
  // rather than holding a lock that the run's making of it would meet.
  if (next == Next::kGoOn && services.ahead_files && services.ahead_workers > 0 &&
      !run.options.backup_listings && !run.choices.sizes_from_disk) {
    run.ahead = std::make_unique<CountAhead>(services.ahead_files, run.config_name,
                                             services.ahead_workers, HeaderFileNamesOf(run));
  }
  for (bool found = true; next == Next::kGoOn && found;) next = ProcessNextDirectory(run, &found);
  run.ahead.reset();  // no listing is counted after the last one
  switch (next) {
    case Next::kGoOn:
      WriteTotalsBox(run);
      outcome.menu = FinishRun(run, FinishKind::kComplete);
      outcome.end = End::kFinished;
      return;
    case Next::kFinish:
      outcome.menu = FinishRun(run, FinishKind::kEarly);
      outcome.end = End::kFinishedEarly;
      return;
    case Next::kShutDown:
      UserShutdown(run);
      outcome.end = End::kConfigMalformed;
      return;
  }
}

// What a stop from within a step says about the run.
void NoteStop(const RunStopped& stopped, RunOutcome& outcome) {
  if (stopped.reason == RunStopped::Reason::kUserShutdown) {
    outcome.end = RunOutcome::End::kStopped;
    outcome.stop_cause = stopped.cause;
  } else {
    outcome.end = RunOutcome::End::kFatalError;
    outcome.error = stopped.error;
    outcome.step = stopped.step;
  }
}

// The names and counts the outcome's line tells of, as the run leaves them.
void NoteWhatWasDone(const Run& run, platform::FileSystem& files, RunOutcome& outcome) {
  outcome.error_reports = run.error_reports;
  outcome.config_name = run.config_name;
  outcome.menu_path = run.menu_path;
  // Before the swap, what stands at the menu's name is the menu installed before the run.
  outcome.menu_exists = !run.menu_path.empty() && files.Exists(run.menu_path);
  outcome.directories = run.directories;
  outcome.files = run.counters.total_files;
  outcome.bytes = run.counters.total_bytes;
  outcome.missing_listings = run.missing_listings;
  outcome.colour_file = run.colour_file_used;
}

}  // namespace

RunOutcome RunKelvo(const std::vector<std::string>& arguments, Services& services,
                    console::Screen& screen, console::Display& display, const RunChoices& choices) {
  const std::string tail = CommandTail(arguments);
  const std::int64_t started_ms = services.clock.SteadyMilliseconds();
  display.LogHostLine(output::LogStartLine(services.clock.Now(), KELVO_VERSION_SHORT, tail,
                                           services.files.CurrentFolder()));
  KeyboardTraps traps(services.keyboard, services.tone, services.pause, screen, display);
  control::ErrorTrap trap;
  control::Channels files(services.files, trap, traps);
  Run run(files, screen, display, services.clock, services.tone, services.pause);
  run.choices = choices;
  StartScreen(screen);
  traps.Arm();
  RunOutcome outcome;
  try {
    PerformRun(run, tail, services, outcome);
  } catch (const RunStopped& stopped) {
    run.ahead.reset();
    NoteStop(stopped, outcome);
    // The fatal path has shown its message and closed the files already.
    if (stopped.reason == RunStopped::Reason::kUserShutdown) UserShutdown(run);
  }
  EndRun(run);
  NoteWhatWasDone(run, services.files, outcome);
  outcome.ended = services.clock.Now();
  outcome.milliseconds = services.clock.SteadyMilliseconds() - started_ms;
  // An outcome that is not clean is a report: it reaches standard error also when quiet.
  if (outcome.end == RunOutcome::End::kNoTail) {
    display.Advise("kelvo: no configuration named: kelvo --help shows how to run Kelvo");
  }
  if (ExitStatus(outcome) == kExitFinished) {
    display.Log(OutcomeLine(outcome));
  } else {
    display.Report(OutcomeLine(outcome));
  }
  display.Finish(screen);
  return outcome;
}

}  // namespace kelvo::run
