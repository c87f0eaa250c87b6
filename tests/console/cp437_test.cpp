/*
 * Checks the two mappings from code page 437 bytes to text, UTF-8 glyphs and plain ASCII
 * substitutes. Each has a table of known bytes and then a pass over all 256 values, so that a gap
 * outside the table is found too.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kelvo::console {
namespace {

TEST(Cp437Test, Utf8GlyphsOfKnownBytes) {
  struct Case {
    int byte;
    const char* glyph;
  };
  const Case cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x0A, "◙"}, {0x0D, "♪"}, {0x1B, "←"},
      {0x1F, "▼"}, {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"},
      {0x9E, "₧"}, {0xB3, "│"}, {0xC4, "─"}, {0xCD, "═"}, {0xD5, "╒"}, {0xDB, "█"},
      {0xE1, "ß"}, {0xE6, "µ"}, {0xF9, "∙"}, {0xFA, "·"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(static_cast<std::uint8_t>(c.byte)), c.glyph) << std::hex << c.byte;
  }
}

// Every byte gives one well-formed UTF-8 character, none of them a control character,
// and no two bytes share a glyph.
TEST(Cp437Test, EveryByteIsOneDistinctPrintableCharacter) {
  // Holds the glyphs met so far; an insert that fails means a second byte has the same one.
  std::set<std::string> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string glyph = Cp437ToUtf8(static_cast<std::uint8_t>(byte));
    ASSERT_FALSE(glyph.empty());
    const auto lead = static_cast<unsigned char>(glyph[0]);
    // The lead byte tells how long a UTF-8 character is, so a size that differs means a cut glyph
    // or more than one character.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    EXPECT_EQ(glyph.size(), length) << byte;
    EXPECT_TRUE(lead >= 0x20 && lead != 0x7F) << byte;
    for (std::size_t i = 1; i < glyph.size(); ++i) {
      EXPECT_EQ(static_cast<unsigned char>(glyph[i]) & 0xC0, 0x80) << byte;
    }
    // Byte 0x00 is left out because it shows as a blank, the glyph of 0x20. 0xFF passes, as it
    // maps to the no-break space U+00A0.
    if (byte != 0x00) {
      EXPECT_TRUE(seen.insert(glyph).second) << byte;
    }
  }
}

TEST(Cp437Test, AsciiStandIns) {
  struct Case {
    int byte;
    char ascii;
  };
  // Lines and corners keep their rough shape: both verticals become '|', the double horizontal
  // '=', corners and crossings '+'. Letters with accents and shades become '?'.
  const Case cases[] = {
      {'A', 'A'},  {' ', ' '},  {'~', '~'},  {0x00, ' '}, {0xFF, ' '}, {0x1B, '?'}, {0x0D, '?'},
      {0x7F, '?'}, {0x82, '?'}, {0xB0, '?'}, {0xDB, '?'}, {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'},
      {0xCD, '='}, {0xD5, '+'}, {0xC5, '+'}, {0xCE, '+'}, {0xDA, '+'}, {0xB4, '+'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToAscii(static_cast<std::uint8_t>(c.byte)), c.ascii) << std::hex << c.byte;
  }
  // No byte may give a control character or one above '~'.
  for (int byte = 0; byte < 256; ++byte) {
    const char ascii = Cp437ToAscii(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << byte;
  }
}

}  // namespace
}  // namespace kelvo::console
