#pragma once

#include <cstddef>
#include <string_view>

namespace kelvo::listing {

/// How many leading bytes of a listing line decide whether it is a file line and its size.
inline constexpr std::size_t kFileLineHead = 21;

/// True when a listing line describes a file: it begins with a capital letter, a digit or
/// one of "(){}@#$%^&!_-/~" (an empty line passes), has a digit in column 21 (a shorter
/// line passes), and is no "@X" colour line or "%KLV" header line. `head` is the line's
/// first bytes (at least kFileLineHead of them when it is that long), `length` its length.
bool IsFileLine(std::string_view head, std::size_t length);

/// The size written in columns 13 to 21 of a file line.
double FileLineSize(std::string_view head);

}  // namespace kelvo::listing
