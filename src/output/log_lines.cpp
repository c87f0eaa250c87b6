/*
 * Formats the log's lines as plain text, without colour codes or line ends. The directory line
 * gets its columns from Padded and fixed number pictures, while CountOf uses Grouped to drop the
 * padding for use within a sentence. Nothing is kept between calls.
 */
#include "output/log_lines.h"

#include <cstdio>

#include "output/number_field.h"

namespace kelvo::output {
namespace {

constexpr std::size_t kListingColumn = 24;
constexpr std::size_t kDescriptionColumn = 34;

// `text` and blanks up to `width`, always at least one blank after it.
std::string Padded(std::string_view text, std::size_t width) {
  // The sizes are unsigned, so the subtraction is made only when the text is shorter than the
  // width; otherwise it would wrap to a huge count.
  std::string padded(text);
  padded.append(text.size() < width ? width - text.size() : 0, ' ');
  return padded + ' ';
}

std::string Grouped(double value) {
  const std::string field = FormatNumberField(value, "#,###,###,###,###,###");
  // For a field of blanks the search returns npos; the minimum turns that into the field's size,
  // so substr gives an empty string and does not throw.
  return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

}  // namespace

std::string LogStartLine(const platform::LocalTime& when, std::string_view version,
                         std::string_view tail, std::string_view folder) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", when.year, when.month,
                when.day, when.hour, when.minute, when.second);
  std::string line =
      std::string(stamp) + " Kelvo " + std::string(version) + " tail \"" + std::string(tail) + "\"";
  if (!folder.empty()) line += " in " + std::string(folder);
  return line;
}

std::string LogDirectoryLine(const LogDirectory& directory) {
  std::string line = FormatNumberField(directory.number, "#####") + "  ";
  line += Padded(directory.listing, kListingColumn);
  line += Padded(directory.description, kDescriptionColumn);
  // Returns before the counts, so an unread listing does not appear as one with 0 files.
  if (!directory.missing.empty()) return line + " missing: " + std::string(directory.missing);
  return line + FormatNumberField(directory.files, "#,###,###") + " " +
         FormatNumberField(directory.bytes, "###,###,###,###");
}

std::string LogFileLine(std::string_view file, std::uint64_t line, std::string_view text) {
  return std::string(file) + ":" + std::to_string(line) + ": " + std::string(text);
}

std::string CountOf(double value, std::string_view one, std::string_view many) {
  return Grouped(value) + " " + std::string(value == 1 ? one : many);
}

}  // namespace kelvo::output
