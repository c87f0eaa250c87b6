#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::view {

/// The display files that kelvo writes for a configuration, in the menu's order: the
/// menu, then the header file of every directory numbered other than 0 (none when
/// `menu_only`), each named once. `lines` are the configuration's lines. Nothing when the
/// second line names no header folder; a directory line that cannot be split ends the
/// list, as it ends kelvo's run.
std::optional<std::vector<std::string>> BoardDisplayFiles(const std::vector<std::string>& lines,
                                                          std::string_view conference_code,
                                                          bool menu_only);

}  // namespace kelvo::view
