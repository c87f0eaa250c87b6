#pragma once

#include <cstdint>
#include <string>

namespace kelvo::console {

/// The glyph that the PC screen shows for a code page 437 byte, in UTF-8: 0x00 is a blank,
/// the control bytes 0x01 to 0x1F and 0x7F are their picture glyphs (never raw controls).
std::string Cp437ToUtf8(std::uint8_t byte);

/// A plain ASCII stand-in for a code page 437 byte: printable ASCII as is, lines of the
/// box-drawing set as '-', '=', '|' and their corners and crossings as '+', bytes that
/// show as a blank (0x00, 0xFF) as ' ', anything else '?'.
char Cp437ToAscii(std::uint8_t byte);

}  // namespace kelvo::console
