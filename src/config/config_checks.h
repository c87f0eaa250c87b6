#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "config/config_reader.h"
#include "config/finding.h"
#include "platform/error_number.h"

namespace kelvo::config {

/// A line of a file that the checks look at: the file's name, the line's number counted
/// from 1, and the line as read.
struct LineAt {
  std::string_view file;
  int number = 0;
  std::string_view text;
  bool utf8 = false;  ///< the file is read as UTF-8, not as code page 437
  /// A finding about this line.
  Finding Found(Severity severity, std::string text_of_finding) const;
};

/// Under "--utf8", the finding of a text of `line` (`text`, all of the line or the part
/// that is written, such as a description) with characters that code page 437 lacks and
/// that are written as "?"; nothing when every character has a CP437 one, or when the
/// file is not read as UTF-8.
std::optional<Finding> UnmappedFinding(const LineAt& line, std::string_view text);

/// The findings of configuration line 1, the board's name.
void CheckBbsNameLine(const LineAt& line, std::vector<Finding>& findings);

/// The findings of configuration line 2, and the menu and header folder it names; nothing
/// when it has no comma, which a real run ends on (an error found).
std::optional<HeaderPaths> CheckHeaderPathsLine(const LineAt& line, std::vector<Finding>& findings);

/// The findings of a configuration line from line 3 on, whose `kind` has been found.
/// A directory line is split into `dir`, and true returned when it could be: its listing
/// is then for the caller to look at.
bool CheckConfigLine(const LineAt& line, ConfigLineKind kind, DirectoryLine& dir,
                     std::vector<Finding>& findings);

/// The finding of a directory line that cannot be split, `error` being what splitting it
/// gave (5 or 6): a real run ends there.
Finding UnsplitLineFinding(const LineAt& line, platform::ErrorNumber error);

/// What a file the run writes meets in its folder, `error` being what the folder gives
/// (76 missing, 70 not writable, 75 a folder in the file's place); nothing for 0. `what`
/// names the file ("the menu", "the header files"); `ends_run` says whether a real run
/// ends on `error`.
std::optional<Finding> FolderFinding(const LineAt& line, std::string_view what,
                                     std::string_view name, platform::ErrorNumber error,
                                     bool ends_run);

/// What opening a directory's listing read-only gave, as a finding; nothing for 0.
/// `ends_run` says whether a real run ends on `error`.
std::optional<Finding> ListingFinding(const LineAt& line, std::string_view listing_name,
                                      platform::ErrorNumber error, bool ends_run);

}  // namespace kelvo::config
