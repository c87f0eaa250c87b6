#pragma once

#include <string>
#include <string_view>

namespace kelvo::output {

/// Formats `value` for a picture of "#" and "," such as "###", "###,###" or
/// "#,###,###,###": rounded half away from zero, "," between groups of three digits when
/// the picture has a comma, right-aligned in the picture's width, "-" before the first
/// digit of a negative value. A value too wide for the picture is "%" and its whole text
/// ("###,###" of 1234567 is "%1,234,567", "###" of -123 is "%-123"). Zero, also a value
/// that rounds to zero, is "0" in the last position. Every digit of a huge value is
/// written exactly; a NaN or an infinity is "%NAN", "%INF" or "%-INF".
std::string FormatNumberField(double value, std::string_view picture);

}  // namespace kelvo::output
