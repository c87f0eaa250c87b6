#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::output {

/// The picture of a directory's number, on the screen, in the menu and in a header file.
inline constexpr std::string_view kDirNumberPicture = "###";
/// The picture of a count of files, wherever one is shown or written.
inline constexpr std::string_view kFilesPicture = "###,###";
/// The picture of a count of bytes, wherever one is shown or written.
inline constexpr std::string_view kBytesPicture = "#,###,###,###";

/// Formats `value` for a picture of "#" and "," such as "###", "###,###" or
/// "#,###,###,###": rounded half away from zero, "," between groups of three digits when
/// the picture has a comma, right-aligned in the picture's width, "-" before the first
/// digit of a negative value. A value too wide for the picture is "%" and its whole text
/// ("###,###" of 1234567 is "%1,234,567", "###" of -123 is "%-123"). Zero, also a value
/// that rounds to zero, is "0" in the last position. Every digit of a huge value is
/// written exactly; a NaN or an infinity is "%NAN", "%INF" or "%-INF".
std::string FormatNumberField(double value, std::string_view picture);

/// The length of FormatNumberField(value, picture), found without making the text.
std::size_t NumberFieldWidth(double value, std::string_view picture);

}  // namespace kelvo::output
