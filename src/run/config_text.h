#pragma once

#include <string>
#include <string_view>

#include "run/run.h"

namespace kelvo::run {

/// The text `bytes` of line `line` of configuration file `file` as the run writes it: with
/// "--utf8" read as UTF-8 into code page 437, the characters written as "?" named in the
/// log with the file and line; otherwise the bytes as they are, already code page 437.
std::string ConfigText(Run& run, std::string_view file, int line, std::string_view bytes);

/// The first line of a configuration file as read: with "--utf8" without the byte-order
/// mark it may begin with.
std::string_view FirstLine(const Run& run, std::string_view bytes);

}  // namespace kelvo::run
