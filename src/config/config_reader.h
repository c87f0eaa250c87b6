#pragma once

#include <string>
#include <string_view>

#include "control/run.h"

namespace kelvo::config {

/// Longest configuration line kept; the bytes of a longer line past it are not used.
inline constexpr std::size_t kConfigLineLimit = 64 * 1024;

/// Reads configuration lines 1 and 2 (board name; menu path and header directory) and
/// opens the new menu. A second line without a comma ends the run.
void ReadConfigHeader(control::Run& run);

/// Reads one further configuration line and carries it out: a directory line, or one of
/// the ";S", ";B", ";M" and ";H" commands; other ";" lines are comments.
void DispatchConfigLine(control::Run& run);

/// Splits a directory line into `dir`: the number before the first comma (a line that
/// begins with a comma keeps the number text it had), the listing name up to the second,
/// the description after it. Returns 0, or the error number of a line that cannot be
/// split: 5 for fewer than two commas, 6 for a number beyond single precision.
int SplitDirectoryLine(std::string_view line, control::DirectoryLine& dir);

/// The board name of configuration line 1: outer blanks removed, at most 77 characters.
std::string BbsNameFromLine(std::string_view line);

}  // namespace kelvo::config
