/*
 * Builds the list of display files that a configuration's lines name. The menu path from the
 * second line comes first, then one header name for each directory line, made from the work
 * folder, the conference code and the directory's number as text.
 */
#include "view/board_files.h"

#include <algorithm>

#include "config/config_reader.h"
#include "listing/header_text.h"

namespace kelvo::view {

std::optional<std::vector<std::string>> BoardDisplayFiles(const std::vector<std::string>& lines,
                                                          std::string_view conference_code,
                                                          bool menu_only) {
  // The next step reads `lines[1]`, so a shorter configuration has to give up here.
  if (lines.size() < 2) return std::nullopt;
  const std::optional<config::HeaderPaths> paths = config::SplitHeaderPaths(lines[1]);
  if (!paths) return std::nullopt;
  std::vector<std::string> files = {paths->menu_path};
  config::DirectoryLine dir;
  for (std::size_t i = 2; i < lines.size() && !menu_only; ++i) {
    if (config::KindOfConfigLine(lines[i]) != config::ConfigLineKind::kDirectory) continue;
    // What was gathered before a line that cannot be split is still returned.
    if (config::SplitDirectoryLine(lines[i], dir) != platform::kNoError) break;
    if (dir.dir_number == 0) continue;
    std::string name =
        listing::HeaderFileName(paths->work_dir, conference_code, dir.dir_number_text);
    // The menu is in the list too, so a header of that very name is not added again; a repeated
    // name keeps its first place.
    if (std::find(files.begin(), files.end(), name) == files.end()) {
      files.push_back(std::move(name));
    }
  }
  return files;
}

}  // namespace kelvo::view
