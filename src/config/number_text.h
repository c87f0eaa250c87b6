#pragma once

#include <string_view>

namespace kelvo::config {

/// Reads a number from the start of `text`: blanks, tabs and line feeds are skipped
/// wherever they stand; an optional sign, digits, an optional fraction and an optional
/// exponent ("E" or "D", either case, then an optional sign and digits) follow; "&H" reads
/// hexadecimal, "&O" or "&" octal. Reading stops at the first character that cannot go
/// on; text that does not begin with a number gives 0. "&" numbers are never negative
/// ("&H" without a digit is 0). A value beyond a double's range reads as infinity with
/// its sign, one too small as 0; a zero result is always +0.
double NumberFromText(std::string_view text);

}  // namespace kelvo::config
