/*
 * Builds each log line whole and hands it to the output in one write. Print and PrintMessage take
 * CP437 text and convert it byte by byte; PrintHost skips that conversion because its bytes are in
 * the host's own encoding. The output is asked about UTF-8 once, at construction, and both paths
 * follow that answer.
 */
#include "console/plain_printer.h"

#include <string>

#include "console/cp437.h"
#include "platform/console_output.h"

namespace kelvo::console {

namespace {

// Bytes that the PC screen shows as a blank.
bool IsBlank(char ch) { return ch == ' ' || ch == '\0' || ch == '\xFF'; }

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return TrimEnd(text);
}

}  // namespace

PlainPrinter::PlainPrinter(platform::ConsoleOutput& output)
    : output_(output), utf8_(output.IsUtf8()) {}

void PlainPrinter::Print(std::string_view text) {
  const std::string_view shown = TrimEnd(text);
  std::string line;
  line.reserve(shown.size() + 1);
  for (char ch : shown) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (utf8_) {
      line += Cp437ToUtf8(byte);
    } else {
      line.push_back(Cp437ToAscii(byte));
    }
  }
  line.push_back('\n');
  output_.Write(line);
}

void PlainPrinter::PrintHost(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  for (char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    const bool shown = byte >= 0x20 && byte != 0x7F && (utf8_ || byte < 0x80);
    line.push_back(shown ? ch : '?');
  }
  line.push_back('\n');
  output_.Write(line);
}

void PlainPrinter::PrintMessage(std::string_view text, std::string_view detail) {
  const std::string_view shown = Trim(text);
  // A blank text prints nothing, even when there is a detail.
  if (shown.empty()) return;
  std::string line(shown);
  if (!detail.empty()) line.append(" (").append(detail).append(")");
  Print(line);
}

}  // namespace kelvo::console
