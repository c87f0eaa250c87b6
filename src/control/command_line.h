#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "control/run.h"

namespace kelvo::control {

/// What the command tail says.
struct CommandLine {
  std::string config_name;
  std::string conference_code;
  Options options;
};

/// The command tail as the arguments joined with single blanks.
std::string CommandTail(const std::vector<std::string>& arguments);
/// Leading spaces removed, a to z upper-cased, cut at the first NUL or CR.
std::string NormaliseTail(std::string_view tail);
/// Splits a normalised, non-empty tail into the configuration name, the conference code
/// and the options.
CommandLine ParseCommandTail(std::string_view tail);

/// Takes the command tail into `run` and shows the conference code; with an empty tail it
/// shows the error and ends the run.
void ReadCommandLine(Run& run, std::string_view tail);

}  // namespace kelvo::control
