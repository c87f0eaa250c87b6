#pragma once

#include <string>
#include <string_view>

namespace kelvo::text {

/// `c` with a to z turned into A to Z; every other byte (code page 437 letters above 0x7F
/// included) stays as it is, as the command line and both configuration files take it.
inline char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// `text` with a to z turned into A to Z.
inline std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCase(c);
  return upper;
}

}  // namespace kelvo::text
