#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error_number.h"

namespace kelvo::config {

/// Longest configuration line kept; the bytes of a longer line past it are not used.
inline constexpr std::size_t kConfigLineLimit = 64 * 1024;

/// The record that each directory line of the configuration fills.
struct DirectoryLine {
  double dir_number = 0;        ///< held with single precision
  std::string dir_number_text;  ///< three characters once a line with a number was read
  std::string listing_name;     ///< the listing file, as the line names it
  std::string dir_description;  ///< the rest of the line
};

/// What configuration line 2 names: the menu and the folder of the header files.
struct HeaderPaths {
  std::string menu_path;  ///< up to the first comma
  std::string work_dir;   ///< after it, written with its trailing "\"
};

/// What a configuration line after the first two asks for.
enum class ConfigLineKind {
  kDirectory,   ///< number, listing name, description
  kSubtotal,    ///< ";S"
  kBlank,       ///< ";B"
  kMessage,     ///< ";M" with a text
  kHeaderText,  ///< ";H"
  kComment,     ///< any other line that begins with ";"
  kEmpty,       ///< nothing, or only blanks and tabs: skipped
};

/// The board name of configuration line 1: outer blanks removed, at most 77 characters.
std::string BbsNameFromLine(std::string_view line);

/// Splits configuration line 2 at its first comma; nothing when it has none.
std::optional<HeaderPaths> SplitHeaderPaths(std::string_view line);

/// The kind of a configuration line as read; command letters in either case. (A line
/// that could not be read is a directory line, whatever it was read as.)
ConfigLineKind KindOfConfigLine(std::string_view line);

/// Splits a directory line into `dir`: the number before the first comma (a line that
/// begins with a comma keeps the number text it had), the listing name up to the second,
/// the description after it. Returns kNoError, or the error number of a line that cannot
/// be split: 5 for fewer than two commas, 6 for a number beyond single precision.
platform::ErrorNumber SplitDirectoryLine(std::string_view line, DirectoryLine& dir);

/// Puts the configuration's next line (at most kConfigLineLimit bytes of it) into `*line`,
/// and whether it could be read into `*read`; false when there is none.
using NextConfigLine = std::function<bool(std::string* line, bool* read)>;
/// Takes each configuration line read, of kind `kind`, a directory line too.
using EachConfigLine = std::function<void(ConfigLineKind kind, const std::string& line)>;

/// Reads configuration lines after the first two with `next_line` up to the next directory
/// line, hands each line read to `each`, and splits the directory line into `dir`, setting
/// `*found`; `*found` is false at the end of the lines. A line that could not be read counts
/// as a directory line. Returns the error of a directory line that cannot be split (see
/// SplitDirectoryLine), else kNoError. The run and anything that reads the configuration
/// ahead of it find the same directory lines this way.
platform::ErrorNumber ReadDirectoryLine(const NextConfigLine& next_line, const EachConfigLine& each,
                                        DirectoryLine& dir, bool* found);

}  // namespace kelvo::config
