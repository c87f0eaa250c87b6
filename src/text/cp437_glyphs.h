#pragma once

#include <cstdint>

namespace kelvo::text {

/// The character the PC screen shows for a code page 437 byte, as a Unicode code point:
/// 0x00 is a blank, the control bytes 0x01 to 0x1F and 0x7F are their picture glyphs,
/// 0x20 to 0x7E are ASCII.
char32_t Cp437Glyph(std::uint8_t byte);

}  // namespace kelvo::text
