#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace kelvo::output {

/// The log's first line: the date and time, "Kelvo" and its version, the command tail as
/// given and the folder the run works in.
std::string LogStartLine(const platform::LocalTime& when, std::string_view version,
                         std::string_view tail, std::string_view folder);

/// One directory's counts for the log.
struct LogDirectory {
  double number = 0;
  std::string_view listing;
  std::string_view description;
  double files = 0, bytes = 0;
  std::string_view missing;  ///< why the listing could not be read; empty when it was
};

/// A directory's line of the log: number, listing, description, files and bytes in
/// columns that line up from one directory to the next (a field too long for its column
/// pushes the rest right); a missing listing says why in place of its counts.
std::string LogDirectoryLine(const LogDirectory& directory);

/// A finding about line `line` of file `file`, in the compilers' form
/// "CONF001.CFG:7: text".
std::string LogFileLine(std::string_view file, std::uint64_t line, std::string_view text);

/// `value` with "," between groups of three digits and no padding, followed by `one` when
/// it is 1 and by `many` otherwise ("1 file", "1,180 files").
std::string CountOf(double value, std::string_view one, std::string_view many);

}  // namespace kelvo::output
