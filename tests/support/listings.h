#pragma once

#include <string>

namespace kelvo::testing {

/// A listing of a heading line and `files` file lines of `size` bytes each, the size
/// ending at column 21, every line ended by CR LF.
inline std::string Listing(int files, int size) {
  std::string bytes = " Directory of  A:\\\r\n";
  for (int i = 0; i < files; ++i) {
    std::string line = "FILE" + std::to_string(1000 + i) + ".ZIP";
    const std::string number = std::to_string(size);
    line += std::string(21 - line.size() - number.size(), ' ') + number + "  01-01-95  A file";
    bytes += line + "\r\n";
  }
  return bytes;
}

/// A listing of one file line of 9 bytes, then `empty_lines` empty lines, each a file of
/// no bytes.
inline std::string ListingWithEmptyLines(int empty_lines) {
  std::string bytes = Listing(1, 9);
  for (int i = 0; i < empty_lines; ++i) bytes += "\r\n";
  return bytes;
}

}  // namespace kelvo::testing
