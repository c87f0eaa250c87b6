#pragma once

#include <string>
#include <vector>

#include "run/command_line.h"

namespace kelvo::run {

/// What the options in front of the DOS tail ask for.
enum class ProgramAction {
  kRun,         ///< run on the DOS tail
  kHelp,        ///< print the help to standard output, exit 0
  kVersion,     ///< print the version to standard output, exit 0
  kCheck,       ///< the dry run of the DOS tail's configuration, exit 0, 1 or 2
  kUsageError,  ///< print the usage to standard error, exit 2
};

/// The command line split into the long options in front and the DOS tail behind them.
struct ProgramOptions {
  ProgramAction action = ProgramAction::kRun;
  bool exit_status = false;           ///< "--exit-status": the run's outcome becomes the status
  RunChoices choices;                 ///< "--sizes-from-disk", "--utf8"
  bool quiet = false;                 ///< "--quiet", "-q": nothing printed for a clean run
  std::string directory;              ///< "-C DIR", "--directory=DIR": changed to first
  std::vector<std::string> dos_tail;  ///< the arguments that form the DOS tail
  std::string unknown;                ///< the unknown "--word", with kUsageError
  std::string problem;                ///< what is wrong, with kUsageError
};

/// Reads the options in front of the DOS tail ("--word", "-q", "-C DIR"); the first
/// argument that is not one (and everything after it) is the tail, but for
/// "--exit-status" and "--quiet", which are taken wherever they stand. A tail of exactly
/// "/?", "-h" or "-?" asks for the help too; "--" ends the options without being part
/// of the tail.
ProgramOptions ReadProgramOptions(const std::vector<std::string>& arguments);

/// The help: the tail and its options, the files read and written, the exit status.
std::string HelpText();
/// The short usage printed with an unknown option.
std::string UsageText();
/// "Kelvo 2.0" and how this copy was built.
std::string VersionText();

}  // namespace kelvo::run
