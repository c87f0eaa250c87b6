#pragma once

#include <string>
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

/// True when `text` begins with a number as NumberFromText() reads one: a digit comes
/// before the first character that cannot go on ("- 5", "&H1F", ".5" do; "", "-", "&H",
/// "abc" do not).
bool BeginsWithNumber(std::string_view text);

/// The decimal text of a single-precision number: at most seven significant digits, an
/// exponent ("E+09") beyond them, no leading zero before the point, and one leading blank
/// before a value that is not negative (" 5", "-.5", " 1E+07").
std::string SingleText(float value);

/// The directory's number text: the last three characters of the SingleText() of
/// `dir_number` + 1000 (5 gives "005", 1234 "234", 5.5 "5.5", -950 " 50").
std::string DirNumberText(float dir_number);

}  // namespace kelvo::config
