#include "text/utf8_to_cp437.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp437_glyphs.h"

namespace kelvo::text {
namespace {

TEST(Utf8ToCp437Test, MapsEachCharacterToItsGlyphOrAQuestionMark) {
  struct Case {
    const char* utf8;
    const char* cp437;
    std::size_t unmapped;
    const char* names;
  };
  const Case cases[] = {
      {"Plain ASCII\t~", "Plain ASCII\t~", 0, ""},
      {"Müller", "M\x81ller", 0, ""},
      {"Çà é ñ ß Ü", "\x80\x85 \x82 \xA4 \xE1 \x9A", 0, ""},
      {"╒══╕│─┼█░", "\xD5\xCD\xCD\xB8\xB3\xC4\xC5\xDB\xB0", 0, ""},
      {"½ ° ± π Σ \u00A0", "\xAB \xF8 \xF1 \xE3 \xE4 \xFF", 0, ""},
      {"β μ", "\xE1 \xE6", 0, ""},
      // No glyph: the euro, typographic quotes, a character past the BMP.
      {"5 €", "5 ?", 1, "U+20AC"},
      {"“hi”", "?hi?", 2, "U+201C, U+201D"},
      {"a😀b", "a?b", 1, "U+1F600"},
      // The pictures of control bytes are never written as the control bytes.
      {"☺ ← ⌂", "? ? ?", 3, "U+263A, U+2190, U+2302"},
      // Bytes that are no UTF-8: a CP437 text read as UTF-8, a lone continuation byte, a
      // cut sequence (one "?" for its longest valid start), overlong forms, a surrogate,
      // a code point past U+10FFFF.
      {"M\x81ller", "M?ller", 1, "not UTF-8 (81)"},
      {"\xC3", "?", 1, "not UTF-8 (C3)"},
      {"\xE2\x94X", "?X", 1, "not UTF-8 (E2 94)"},
      {"\xC0\xAF", "??", 2, "not UTF-8 (C0), not UTF-8 (AF)"},
      {"\xE0\x80\x80", "???", 3, "not UTF-8 (E0), not UTF-8 (80), not UTF-8 (80)"},
      {"\xED\xA0\x80", "???", 3, "not UTF-8 (ED), not UTF-8 (A0), not UTF-8 (80)"},
      {"\xF4\x90\x80\x80", "????", 4,
       "not UTF-8 (F4), not UTF-8 (90), not UTF-8 (80), not UTF-8 (80)"},
      {"\xF0\x9F\x98", "?", 1, "not UTF-8 (F0 9F 98)"},
      {"\xFF\xFE", "??", 2, "not UTF-8 (FF), not UTF-8 (FE)"},
  };
  for (const Case& c : cases) {
    const Cp437Text converted = Utf8ToCp437(c.utf8);
    EXPECT_EQ(converted.text, c.cp437) << c.utf8;
    EXPECT_EQ(converted.unmapped, c.unmapped) << c.utf8;
    EXPECT_EQ(converted.unmapped_names, c.names) << c.utf8;
  }
}

// Every glyph of the bytes 0x80 to 0xFF comes back as its byte: the table is read both
// ways without a gap.
TEST(Utf8ToCp437Test, EveryHighGlyphMapsBackToItsByte) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char32_t code = Cp437Glyph(static_cast<std::uint8_t>(byte));
    std::string utf8;
    if (code < 0x800) {
      utf8 = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | (code >> 12)),
              static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
              static_cast<char>(0x80 | (code & 0x3F))};
    }
    EXPECT_EQ(Utf8ToCp437(utf8).text, std::string(1, static_cast<char>(byte))) << byte;
  }
}

TEST(Utf8ToCp437Test, NamesOnlyTheFirstFewUnmappedCharacters) {
  const Cp437Text converted = Utf8ToCp437(std::string(20, '\x80'));
  EXPECT_EQ(converted.text, std::string(20, '?'));
  EXPECT_EQ(converted.unmapped, 20u);
  std::string eight = "not UTF-8 (80)";
  for (int i = 1; i < 8; ++i) eight += ", not UTF-8 (80)";
  EXPECT_EQ(converted.unmapped_names, eight + ", ...");
}

TEST(Utf8ToCp437Test, DropsOnlyAByteOrderMarkAtTheStart) {
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBFMy Board"), "My Board");
  EXPECT_EQ(WithoutByteOrderMark("My \xEF\xBB\xBF"), "My \xEF\xBB\xBF");
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
  EXPECT_EQ(WithoutByteOrderMark(""), "");
}

}  // namespace
}  // namespace kelvo::text
