/*
 * Turns the record of an ended run into an exit status and one line of text, reading the record
 * without changing it. The line is built in layers: the way the run ended picks the wording, a
 * finished run adds the menu's fate and the counts, and the problems, colours and end time follow.
 * The status is worked out separately from the same record.
 */
#include "run/outcome.h"

#include <cstdio>

#include "output/log_lines.h"
#include "platform/error_meaning.h"

namespace kelvo::run {
namespace {

std::string_view StopCauseName(platform::StopCause cause) {
  switch (cause) {
    case platform::StopCause::kEscape:
      return "Esc";
    case platform::StopCause::kInterrupt:
      return "SIGINT";
    case platform::StopCause::kTerminate:
      return "SIGTERM";
    case platform::StopCause::kHangUp:
      return "SIGHUP";
  }
  // Reached only by a value outside the enumeration; it falls back to the name of RunOutcome's
  // default cause.
  return "Esc";
}

// "error 76 (path not found)".
std::string ErrorText(platform::ErrorNumber error) {
  return "error " + std::to_string(error) + " (" + std::string(platform::ErrorMeaning(error)) + ")";
}

// What became of the installed menu on a way out before the swap.
std::string MenuKept(const RunOutcome& outcome) {
  // The empty path is tested first, since without it there is no menu name to put in the text.
  if (outcome.menu_path.empty()) return "no menu written";
  return outcome.menu_exists ? outcome.menu_path + " kept" : "no menu was installed";
}

std::string Counts(const RunOutcome& outcome) {
  return output::CountOf(outcome.directories, "directory", "directories") + ", " +
         output::CountOf(outcome.files, "file", "files") + ", " +
         output::CountOf(outcome.bytes, "byte", "bytes");
}

// With two reports and MENU.TXT installed the line begins "finished with 2 errors reported:
// MENU.TXT installed, " and the counts follow.
std::string FinishedLine(const RunOutcome& outcome) {
  std::string line = outcome.menu == MenuFate::kLeftNew ? "test run" : "finished";
  if (outcome.error_reports > 0) {
    line += " with " + output::CountOf(outcome.error_reports, "error", "errors") + " reported";
  }
  const std::string& menu = outcome.menu_path;
  switch (outcome.menu) {
    case MenuFate::kInstalled:
      line += ": " + menu + " installed";
      break;
    case MenuFate::kLeftNew:
      line += ": the new menu is " + menu + ".NEW; " + menu + " untouched";
      break;
    case MenuFate::kNotSwapped:
      // The old menu may or may not exist here, so MenuKept words that half.
      line += ": the new menu stays " + menu + ".NEW; " + MenuKept(outcome);
      break;
  }
  return line + ", " + Counts(outcome);
}

}  // namespace

ExitStatusCode ExitStatus(const RunOutcome& outcome) {
  switch (outcome.end) {
    case RunOutcome::End::kFinished:
      // The menu's fate is not looked at here, so a test run, whose menu stays under its work
      // name, can return kExitFinished too. One missing listing is enough for
      // kExitFinishedReported, even with no error reported.
      return outcome.error_reports > 0 || outcome.missing_listings > 0 ? kExitFinishedReported
                                                                       : kExitFinished;
    case RunOutcome::End::kStopped:
      return kExitStopped;
    // Takes in the early finish, the missing tail, both configuration failures and the fatal
    // error; an end added to the enumeration lands here as well unless it gets its own case.
    default:
      return kExitMenuNotReplaced;
  }
}

std::string OutcomeLine(const RunOutcome& outcome) {
  std::string line = WhatBecameOfTheRun(outcome);
  if (!outcome.menu_path.empty()) {
    line += "; " + output::CountOf(outcome.missing_listings, "listing", "listings") + " missing, " +
            output::CountOf(outcome.error_reports, "error", "errors") + " reported; " +
            (outcome.colour_file.empty() ? std::string("the default colours")
                                         : "colours from " + outcome.colour_file);
  }
  const platform::LocalTime& at = outcome.ended;
  char ended[64];
  // The tenths are cut, not rounded: 1390 ms gives 1390 / 1000 = 1 and 390 / 100 = 3, so "1.3 s".
  // The casts match %lld whatever type std::int64_t is, and snprintf cuts a text too long for the
  // buffer instead of overrunning it.
  std::snprintf(ended, sizeof ended, "; ended %04d-%02d-%02d %02d:%02d:%02d after %lld.%lld s",
                at.year, at.month, at.day, at.hour, at.minute, at.second,
                static_cast<long long>(outcome.milliseconds / 1000),
                static_cast<long long>(outcome.milliseconds % 1000 / 100));
  return line + ended;
}

std::string WhatBecameOfTheRun(const RunOutcome& outcome) {
  switch (outcome.end) {
    case RunOutcome::End::kFinished:
      return FinishedLine(outcome);
    case RunOutcome::End::kFinishedEarly:
      return "ended early, after " +
             output::CountOf(outcome.directories, "directory", "directories") + ": " +
             MenuKept(outcome);
    case RunOutcome::End::kNoTail:
      return "ended: no configuration named on the command line";
    case RunOutcome::End::kConfigNotOpened:
      return "ended by " + ErrorText(outcome.error) + " opening " + outcome.config_name +
             ": nothing written";
    case RunOutcome::End::kConfigMalformed:
      return "ended: the second line of " + outcome.config_name + " has no comma: nothing written";
    case RunOutcome::End::kFatalError:
      // The step brings its own leading blank, so an empty one leaves no gap before the colon:
      // "ended by error 76 (path not found) creating HDR\KLV001.001: MENU.TXT kept".
      return "ended by " + ErrorText(outcome.error) +
             (outcome.step.empty() ? "" : " " + outcome.step) + ": " + MenuKept(outcome);
    case RunOutcome::End::kStopped:
      return "stopped by " + std::string(StopCauseName(outcome.stop_cause)) + ": " +
             MenuKept(outcome);
  }
  return {};
}

}  // namespace kelvo::run
