#pragma once

#include <cstdint>
#include <string_view>

namespace kelvo::listing {

/// Reads a size field of exactly nine characters written as listings write it: blanks,
/// then at least one digit up to its end. False when the field has any other form, which
/// then takes the general reading of a number. Eight of the nine bytes are looked at
/// together, without a branch per character.
bool ReadPlainSizeField(std::string_view field, std::uint64_t* size);

/// True when a size field reads as 0 without being read: its first byte that is not a
/// blank, tab or line feed (if any) cannot begin a number, being no digit, sign, point
/// or "&". The cheap test before the general reading of a field that is not plain.
bool SizeFieldIsZero(std::string_view field);

}  // namespace kelvo::listing
