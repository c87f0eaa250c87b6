#pragma once

#include <string>

#include "output/colour_settings.h"
#include "output/menu_box.h"

namespace kelvo::console {
class Screen;
}
namespace kelvo::platform {
class Clock;
class Tone;
}  // namespace kelvo::platform

namespace kelvo::control {

class Channels;

/// The options of the command line.
struct Options {
  bool menu_only = false;        ///< "/M": no header files
  bool backup_listings = false;  ///< "/B": copy each listing to ".BAK" first
  bool skip_menu_swap = false;   ///< "/T": leave the new menu under its work name
};

/// The record that each directory line of the configuration fills.
struct DirectoryLine {
  double dir_number = 0;        ///< held with single precision
  std::string dir_number_text;  ///< three characters once a line with a number was read
  std::string listing_name;
  std::string dir_description;
};

/// The directory, subtotal and total counts.
struct Counters {
  double dir_files = 0, dir_bytes = 0;
  double subtotal_files = 0, subtotal_bytes = 0;
  double total_files = 0, total_bytes = 0;
};

/// Run-wide state: the values read from the command line and the configuration, the
/// counters, and the services every step goes through.
struct Run {
  Run(Channels& files, console::Screen& screen, platform::Clock& clock, platform::Tone& tone)
      : files(files), screen(screen), clock(clock), tone(tone) {}

  Channels& files;
  console::Screen& screen;
  platform::Clock& clock;
  platform::Tone& tone;

  // Command line.
  std::string config_name;
  std::string conference_code;
  std::string colour_file_name;
  Options options;

  // Configuration.
  std::string bbs_name;
  std::string menu_path;
  std::string work_dir;
  output::MenuBoxStrings menu_box = output::MenuBoxStrings::Drawn();
  output::ColourSettings colours;
  DirectoryLine dir;
  std::string header_text;

  Counters counters;
  int dirs_updated = 0;
};

}  // namespace kelvo::control
