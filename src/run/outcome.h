#pragma once

#include <string>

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
  std::string menu_path;  ///< empty until the configuration's second line named it
  int directories = 0;    ///< directory lines handled
  double files = 0, bytes = 0;
};

/// The exit statuses that --exit-status asks for.
enum ExitStatusCode : int {
  kExitFinished = 0,          ///< finished with nothing reported on the error line
  kExitFinishedReported = 1,  ///< finished, with failures reported on the error line
  kExitMenuNotReplaced = 2,   ///< ended without replacing the menu
  kExitStopped = 3,           ///< stopped by Esc or a signal
};

/// The exit status of `outcome` for --exit-status.
ExitStatusCode ExitStatus(const RunOutcome& outcome);

/// The log's last line, which states the outcome, such as "finished: MENU.TXT installed,
/// 36 directories, 1,180 files, 24,498,469 bytes".
std::string OutcomeLine(const RunOutcome& outcome);

}  // namespace kelvo::run
