#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listing/size_field.h"

namespace kelvo::listing {

/// How many leading bytes of a listing line decide whether it is a file line and its size.
inline constexpr std::size_t kFileLineHead = 21;

/// True when a listing line describes a file: it begins with a capital letter, a digit or
/// one of "(){}@#$%^&!_-/~" (an empty line passes), has a digit in column 21 (a shorter
/// line passes), and is no "@X" colour line or "%KLV" header line. `head` is the line's
/// first bytes (at least kFileLineHead of them when it is that long), `length` its length.
/// Inline, as the two that follow: they run once a listing line.
inline bool IsFileLine(std::string_view head, std::size_t length);

/// The size written in columns 13 to 21 of a file line.
inline double FileLineSize(std::string_view head);

/// FileLineSize of a field that is not plain blanks and digits: the general reading. Rare,
/// and kept out of the counting loop's way (`cold`).
[[gnu::cold]] double GeneralFileLineSize(std::string_view field);

namespace file_line_detail {

// What the first byte of a line says, by its value: one look per listing line.
enum StartKind : std::uint8_t { kNoFileLine, kFileLineStart, kColourOrHeaderStart };
inline constexpr std::array<StartKind, 256> kStartKinds = [] {
  constexpr std::string_view kFileLineStartChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789(){}@#$%^&!_-/~";
  std::array<StartKind, 256> table{};
  for (const char c : kFileLineStartChars) table[static_cast<unsigned char>(c)] = kFileLineStart;
  table['@'] = table['%'] = kColourOrHeaderStart;
  return table;
}();

}  // namespace file_line_detail

inline bool IsFileLine(std::string_view head, std::size_t length) {
  using namespace file_line_detail;
  if (length == 0) return true;
  const StartKind start = kStartKinds[static_cast<unsigned char>(head[0])];
  if (start == kNoFileLine) return false;
  if (length >= 21 && (head[20] < '0' || head[20] > '9')) return false;
  if (start == kColourOrHeaderStart && length > 3) {
    return head[0] == '@' ? head[1] != 'X' : head.substr(1, 3) != "KLV";
  }
  return true;
}

inline double FileLineSize(std::string_view head) {
  if (head.size() <= 12) return 0;
  const std::string_view field(head.data() + 12, std::min<std::size_t>(head.size() - 12, 9));
  std::uint64_t size = 0;
  if (ReadPlainSizeField(field, &size)) return static_cast<double>(size);
  return GeneralFileLineSize(field);
}

}  // namespace kelvo::listing
