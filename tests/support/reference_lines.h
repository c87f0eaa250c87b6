#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::testing {

/// The lines of `bytes` split the plain way, one byte at a time, as the reference that the
/// buffered readers are checked against: a Ctrl-Z ends the file; CR LF, a lone LF and a lone
/// CR each end a line; a last line without a line end is a line.
inline std::vector<std::string> ReferenceLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

/// The backup of a listing of `bytes` made the plain way: each of its lines followed by
/// CR LF.
inline std::string ReferenceBackup(std::string_view bytes) {
  std::string copy;
  for (const std::string& line : ReferenceLines(bytes)) copy += line + "\r\n";
  return copy;
}

}  // namespace kelvo::testing
