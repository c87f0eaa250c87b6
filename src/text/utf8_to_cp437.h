#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::text {

/// A text of UTF-8 written in code page 437, one byte a character.
struct Cp437Text {
  std::string text;          ///< the CP437 bytes
  std::size_t unmapped = 0;  ///< characters written as "?" for want of a CP437 one
  /// The first few of them, and "..." after them when there are more:
  /// "U+20AC, not UTF-8 (FC 81)".
  std::string unmapped_names;
};

/// `utf8` in code page 437: ASCII as it is, every other character as its CP437 glyph
/// (accented letters, box drawing, Greek, ...), and a character without one, or a run of
/// bytes that is no UTF-8 (each longest part of a broken sequence counting once), as "?".
/// The glyphs of the control bytes (as "☺" for 0x01) are never written as those bytes.
Cp437Text Utf8ToCp437(std::string_view utf8);

/// `text` without the UTF-8 byte-order mark (EF BB BF) it may begin with.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace kelvo::text
