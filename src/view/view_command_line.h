#pragma once

#include <string>
#include <vector>

namespace kelvo::view {

/// What kelvo-view was asked to do.
struct ViewRequest {
  std::vector<std::string> files;  ///< the display files, in order
  std::string board;               ///< --board: the configuration whose files are shown
  std::string png_out;             ///< -o: the PNG file, or the folder for several
  bool plain = false;              ///< --plain: text without colour sequences
  bool exit_status = false;        ///< --exit-status: 1 when a file could not be shown
  bool help = false;               ///< -h or --help
  bool version = false;            ///< --version
  std::string error;               ///< what is wrong with the command line, if anything
};

/// The usage text.
extern const char* const kViewUsage;
/// The help: the usage and every option.
extern const char* const kViewHelp;

/// Reads kelvo-view's arguments: FILE... or --board CONFIG, with -o OUT, --plain and
/// --exit-status in any place; "--" ends the options.
ViewRequest ParseViewArguments(const std::vector<std::string>& arguments);

}  // namespace kelvo::view
