/*
 * Turns a code page 437 byte into something a terminal can show: its glyph looked up and encoded
 * as UTF-8, or one ASCII character that keeps the rough shape of line drawing.
 */
#include "console/cp437.h"

#include "text/cp437_glyphs.h"

namespace kelvo::console {

namespace {

std::string EncodeUtf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    // Three bytes carry 16 bits, enough for codes up to 0xFFFF: 0x2502 becomes E2 94 82.
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return out;
}

// Stand-in for a box-drawing byte (0xB3 to 0xDA); '\0' for the shades and blocks.
char BoxStandIn(std::uint8_t byte) {
  switch (byte) {
    case 0xB3:  // │
    case 0xBA:  // ║
      return '|';
    case 0xC4:  // ─
      return '-';
    case 0xCD:  // ═
      return '=';
    default:
      return (byte >= 0xB3 && byte <= 0xDA) ? '+' : '\0';
  }
}

}  // namespace

std::string Cp437ToUtf8(std::uint8_t byte) { return EncodeUtf8(text::Cp437Glyph(byte)); }

char Cp437ToAscii(std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  if (byte == 0x00 || byte == 0xFF) return ' ';
  const char box = BoxStandIn(byte);
  return box != '\0' ? box : '?';
}

}  // namespace kelvo::console
