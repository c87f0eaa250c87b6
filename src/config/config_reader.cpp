/*
 * Turns configuration lines into values: a trimmed board name, two paths, a line's kind, a
 * directory record. ReadDirectoryLine loops over the later lines: it classifies each one, passes
 * it to the callback, and splits the first directory line it meets. No state is kept here between
 * calls; what carries over from one directory line to the next sits in the caller's DirectoryLine.
 */
#include "config/config_reader.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "config/number_text.h"
#include "text/upper_case.h"

namespace kelvo::config {

std::string BbsNameFromLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = line.find_last_not_of(' ');
  // The cut comes after the trim, so leading blanks do not use up the 77 characters.
  return std::string(line.substr(first, last - first + 1).substr(0, 77));
}

std::optional<HeaderPaths> SplitHeaderPaths(std::string_view line) {
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  return HeaderPaths{std::string(line.substr(0, comma)), std::string(line.substr(comma + 1))};
}

ConfigLineKind KindOfConfigLine(std::string_view line) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return ConfigLineKind::kEmpty;
  // The test above makes line[0] valid. Only the first character counts: " ;S" is a directory
  // line.
  if (line[0] != ';') return ConfigLineKind::kDirectory;
  const char letter = line.size() > 1 ? text::UpperCase(line[1]) : '\0';
  switch (letter) {
    case 'S':
      return ConfigLineKind::kSubtotal;
    case 'B':
      return ConfigLineKind::kBlank;
    case 'M':
      return line.size() > 2 ? ConfigLineKind::kMessage : ConfigLineKind::kComment;
    case 'H':
      return ConfigLineKind::kHeaderText;
    default:
      return ConfigLineKind::kComment;
  }
}

platform::ErrorNumber SplitDirectoryLine(std::string_view line, DirectoryLine& dir) {
  const std::size_t first = line.find(',');
  if (first == std::string_view::npos) return platform::kImpossibleArgument;
  const std::string_view rest = line.substr(first + 1);
  const std::size_t second = rest.find(',');
  if (second == std::string_view::npos) return platform::kImpossibleArgument;
  if (first == 0) {
    dir.dir_number = 0;
  } else {
    const double value = NumberFromText(line.substr(0, first));
    // Written as a negation so that a NaN would fail too, and placed before the cast, which is
    // undefined for a value beyond float's range. "1E39" ends here with `dir` unchanged.
    if (!(std::fabs(value) <= FLT_MAX)) return platform::kNumericOverflow;
    dir.dir_number = static_cast<float>(value);
    dir.dir_number_text = DirNumberText(static_cast<float>(value));
  }
  dir.listing_name = std::string(rest.substr(0, second));
  dir.dir_description = std::string(rest.substr(second + 1));
  return platform::kNoError;
}

platform::ErrorNumber ReadDirectoryLine(const NextConfigLine& next_line, const EachConfigLine& each,
                                        DirectoryLine& dir, bool* found) {
  *found = false;
  std::string line;
  bool read = false;
  while (next_line(&line, &read)) {
    const ConfigLineKind kind = read ? KindOfConfigLine(line) : ConfigLineKind::kDirectory;
    // Called before the split, so the callback also gets a directory line that then fails to
    // split.
    each(kind, line);
    if (kind == ConfigLineKind::kDirectory) {
      *found = true;
      return SplitDirectoryLine(line, dir);
    }
  }
  return platform::kNoError;
}

}  // namespace kelvo::config
