#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::run {

/// The options of the command line.
struct Options {
  bool menu_only = false;        ///< "/M": no header files
  bool backup_listings = false;  ///< "/B": copy each listing to ".BAK" first
  bool skip_menu_swap = false;   ///< "/T": leave the new menu under its work name
};

/// What the long options in front of the tail ask of a run.
struct RunChoices {
  bool sizes_from_disk =
      false;          ///< "--sizes-from-disk": a file line without a size takes its file's
  bool utf8 = false;  ///< "--utf8": the configuration's texts are read as UTF-8
};

/// What the command tail says.
struct CommandLine {
  std::string config_name;      ///< the tail up to its first "/"
  std::string conference_code;  ///< the first three of the name's last seven characters
  Options options;              ///< the options found anywhere in the tail
};

/// The command tail as the arguments joined with single blanks.
std::string CommandTail(const std::vector<std::string>& arguments);
/// Leading spaces removed, a to z upper-cased, cut at the first NUL or CR.
std::string NormaliseTail(std::string_view tail);
/// Splits a normalised, non-empty tail into the configuration name, the conference code
/// and the options.
CommandLine ParseCommandTail(std::string_view tail);

}  // namespace kelvo::run
