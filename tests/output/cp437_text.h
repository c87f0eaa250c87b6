#pragma once

// Helpers for tests that compare code page 437 output byte for byte.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::cp437_text {

/// Code page 437 bytes of the box characters the tests draw with.
inline const std::string kBar = "\xB3";   ///< "│"
inline constexpr char kDouble = '\xCD';   ///< "═"
inline constexpr char kSingle = '\xC4';   ///< "─"
inline constexpr char kTeeDown = '\xC2';  ///< "┬"
inline constexpr char kTeeUp = '\xC1';    ///< "┴"

/// `count` copies of the byte `c`.
inline std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

/// `count` blanks.
inline std::string Blanks(std::size_t count) { return std::string(count, ' '); }

/// `text` without its in-band colour codes ("@X" and two upper-case hexadecimal digits).
inline std::string StripColourCodes(std::string_view text) {
  auto is_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i + 3 < text.size() && text[i] == '@' && text[i + 1] == 'X' && is_hex(text[i + 2]) &&
        is_hex(text[i + 3])) {
      i += 3;
      continue;
    }
    out += text[i];
  }
  return out;
}

/// The lines of `text`, each of which must end in CR LF, without their line ends; a
/// trailing piece without CR LF is returned as a last line with "<no line end>" in front.
inline std::vector<std::string> SplitCrLf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back("<no line end>" + std::string(text));
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

/// Number of characters of `line` outside its colour codes.
inline std::size_t VisibleWidth(std::string_view line) { return StripColourCodes(line).size(); }

}  // namespace kelvo::cp437_text
