#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/error_number.h"
#include "platform/keyboard.h"

namespace kelvo::run {

/// What the finish did with the new menu.
enum class MenuFate {
  kInstalled,   ///< it replaced the installed menu
  kLeftNew,     ///< a test run: it stays under its work name
  kNotSwapped,  ///< it could not be closed or renamed cleanly, or it is partial
};

/// How a run ended: what the exit status and the last line of the log say.
struct RunOutcome {
  /// The way the run ended.
  enum class End {
    kFinished,         ///< through the finish, after the whole configuration
    kFinishedEarly,    ///< through the finish, after a step that could not go on
    kNoTail,           ///< nothing on the command line
    kConfigNotOpened,  ///< the configuration could not be opened
    kConfigMalformed,  ///< its second line has no comma
    kFatalError,       ///< an error of the fatal group
    kStopped,          ///< Esc or a termination signal
  };

  End end = End::kFinished;
  MenuFate menu = MenuFate::kNotSwapped;  ///< kFinished, kFinishedEarly
  int error_reports = 0;                  ///< failures the error line reported
  platform::ErrorNumber error = 0;        ///< kConfigNotOpened, kFatalError
  std::string step;                       ///< kFatalError: "creating HDR\KLV001.001"
  platform::StopCause stop_cause = platform::StopCause::kEscape;  ///< kStopped
  std::string config_name;
  std::string menu_path;     ///< empty until the configuration's second line named it
  bool menu_exists = false;  ///< a menu stands at menu_path as the run ends
  int directories = 0;       ///< directory lines handled
  double files = 0, bytes = 0;
  int missing_listings = 0;       ///< listings that could not be opened
  std::string colour_file;        ///< the colour file read; empty for the defaults
  platform::LocalTime ended;      ///< when the run ended
  std::int64_t milliseconds = 0;  ///< how long it took
};

/// The exit statuses that --exit-status asks for.
enum ExitStatusCode : int {
  kExitFinished = 0,          ///< finished with nothing reported on the error line
  kExitFinishedReported = 1,  ///< finished, with failures reported or listings missing
  kExitMenuNotReplaced = 2,   ///< ended without replacing the menu
  kExitStopped = 3,           ///< stopped by Esc or a signal
};

/// The exit status of `outcome` for --exit-status.
ExitStatusCode ExitStatus(const RunOutcome& outcome);

/// The log's last line, which states the outcome, such as "finished: MENU.TXT installed,
/// 36 directories, 1,180 files, 24,498,469 bytes; 0 listings missing, 0 errors reported;
/// colours from CONF001.COL; ended 2026-12-25 04:00:02 after 1.3 s". The counts and the
/// colours are told once the new menu was begun.
std::string OutcomeLine(const RunOutcome& outcome);
/// The outcome line's head, up to the counts: what became of the run and of the menu.
std::string WhatBecameOfTheRun(const RunOutcome& outcome);

}  // namespace kelvo::run
