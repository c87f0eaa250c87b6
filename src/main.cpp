// Kelvo: counts the listings of a bulletin board's file directories and writes its menu
// and header files.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "config/finding.h"
#include "console/make_display.h"
#include "console/plain_printer.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/console_output.h"
#include "platform/cores.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/pause.h"
#include "platform/tone.h"
#include "run/board_check.h"
#include "run/board_run.h"
#include "run/program_options.h"

namespace {

// Without --exit-status the exit status is 0 whatever the run's outcome.
constexpr int kAlwaysZero = 0;

// One run on the DOS tail; its exit status. The keyboard holds the terminal's modes and
// the termination signals, the display the terminal's colours and cursor; both give them
// back when they go, on every way out of here.
int Run(const kelvo::run::ProgramOptions& options) {
  using namespace kelvo;
  // First, so that a request at any moment of the run is answered as the run answers it.
  auto keyboard =
      platform::Keyboard::Create(options.exit_status ? kelvo::run::kExitStopped : kAlwaysZero);
  auto files = platform::FileSystem::Create();
  auto clock = platform::Clock::Create();
  auto pause = platform::Pause::Create(*keyboard);
  auto tone = platform::Tone::Create();
  auto output = platform::ConsoleOutput::Create();
  auto errors = platform::ConsoleOutput::CreateForMessages();

  console::Screen screen;
  console::DisplaySetup shown = console::MakeDisplay(
      *output, *clock, *pause, screen, keyboard.get(),
      {errors.get(), options.quiet, platform::ConsoleOutput::OutputsShareTheirFile()});
  platform::Keyboard::SetHandback(shown.handback);
  run::Services services{*files, *clock, *keyboard, *shown.pause, *tone};
  services.ahead_files = [] { return platform::FileSystem::Create(); };
  services.ahead_workers = run::CountAhead::WorkersFor(platform::UsableCores());
  const run::RunOutcome outcome =
      run::RunKelvo(options.dos_tail, services, screen, *shown.display, options.choices);
  if (!options.exit_status) return kAlwaysZero;
  // A log that could not be written whole leaves the operator without its report.
  output->Flush();
  const run::ExitStatusCode status = run::ExitStatus(outcome);
  if (status == run::kExitFinished && (output->Failed() || errors->Failed())) {
    return run::kExitFinishedReported;
  }
  return status;
}

// Prints the help or the version; a text that did not reach standard output (a full disk,
// a closed pipe) is an error, not a success.
int PrintText(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fputs("kelvo: cannot write to standard output\n", stderr);
  return 1;
}

// A fault that ends the process from anywhere (an exception that escapes a thread, say)
// still leaves the operator a terminal that works.
[[noreturn]] void EndAbnormally() {
  kelvo::platform::Keyboard::GiveTerminalBack();
  std::abort();
}

// The dry run: its findings on standard output, its status 0, 1 or 2.
int Check(const kelvo::run::ProgramOptions& options) {
  using namespace kelvo;
  auto files = platform::FileSystem::Create();
  auto output = platform::ConsoleOutput::Create();
  const std::vector<config::Finding> findings = run::CheckBoard(options, *files);
  console::PlainPrinter printer(*output);
  for (const config::Finding& finding : findings) printer.Print(config::FindingLine(finding));
  return config::CheckStatus(findings);
}

// Changes to the folder of -C before anything else is done; false, with the reason on
// standard error, when that cannot be done.
bool ChangeFolder(const std::string& folder) {
  if (folder.empty()) return true;
  std::error_code error;
  std::filesystem::current_path(folder, error);
  if (!error) return true;
  std::fprintf(stderr, "kelvo: cannot change to the folder %s: %s\n", folder.c_str(),
               error.message().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using kelvo::run::ProgramAction;
  std::set_terminate(EndAbnormally);
  const kelvo::run::ProgramOptions options =
      kelvo::run::ReadProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (options.action) {
    case ProgramAction::kHelp:
      return PrintText(kelvo::run::HelpText());
    case ProgramAction::kVersion:
      return PrintText(kelvo::run::VersionText());
    case ProgramAction::kUsageError:
      std::fprintf(stderr, "kelvo: %s\n%s", options.problem.c_str(),
                   kelvo::run::UsageText().c_str());
      return 2;
    case ProgramAction::kCheck:
      if (!ChangeFolder(options.directory)) return 2;
      return Check(options);
    case ProgramAction::kRun:
      break;
  }
  if (!ChangeFolder(options.directory)) {
    return options.exit_status ? kelvo::run::kExitMenuNotReplaced : kAlwaysZero;
  }
  try {
    return Run(options);
  } catch (const std::exception& error) {
    // Not a way out of a run but a fault of Kelvo's own; the terminal is restored by now.
    std::fprintf(stderr, "kelvo: %s\n", error.what());
  } catch (...) {
  }
  // The run did not come to its finish: the menu was not replaced.
  return options.exit_status ? kelvo::run::kExitMenuNotReplaced : kAlwaysZero;
}
