#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "listing/counters.h"
#include "listing/disk_sizes.h"
#include "output/colour_settings.h"
#include "output/menu_box.h"
#include "run/command_line.h"
#include "run/count_ahead.h"

namespace kelvo::console {
class Display;
class Screen;
}  // namespace kelvo::console
namespace kelvo::control {
class Channels;
}
namespace kelvo::platform {
class Clock;
class Pause;
class Tone;
}  // namespace kelvo::platform

namespace kelvo::run {

/// Where the run goes after one of its steps.
enum class [[nodiscard]] Next{
    kGoOn,      ///< on with the next step
    kFinish,    ///< straight to the finish, the rest of the configuration skipped
    kShutDown,  ///< the orderly stop, as for Esc
};

/// Run-wide state: the values read from the command line and the configuration, the
/// counters, and the services every step goes through.
struct Run {
  Run(control::Channels& files_in, console::Screen& screen_in, console::Display& display_in,
      platform::Clock& clock_in, platform::Tone& tone_in, platform::Pause& pause_in)
      : files(files_in),
        screen(screen_in),
        display(display_in),
        clock(clock_in),
        tone(tone_in),
        pause(pause_in) {}

  control::Channels& files;   ///< every file step goes through these
  console::Screen& screen;    ///< the status screen
  console::Display& display;  ///< where the log's lines and the messages shown go
  platform::Clock& clock;     ///< the time the header files carry
  platform::Tone& tone;       ///< the beep of a configuration without header paths
  platform::Pause& pause;     ///< the fatal path's pause

  // Command line.
  std::string config_name;       ///< the configuration's name, up to the first "/"
  std::string conference_code;   ///< three characters, in the header files' names
  std::string colour_file_name;  ///< the first seven characters of the name + ".COL"
  std::string colour_file_used;  ///< the colour file read; empty for the default colours
  Options options;               ///< "/M", "/B", "/T"
  RunChoices choices;            ///< the long options that change the run

  // Configuration.
  std::string bbs_name;   ///< line 1, trimmed
  std::string menu_path;  ///< line 2 up to its comma
  std::string work_dir;   ///< line 2 after its comma: where the header files go
  output::MenuBoxStrings menu_box = output::MenuBoxStrings::Drawn();  ///< drawn or blank
  output::ColourSettings colours;                                     ///< from the colour file
  std::string dir_number_text;  ///< of the last numbered directory line, in its header file's name
  std::string header_text;      ///< the text of the last ";H" line
  int config_line = 0;          ///< the number of the configuration line read last

  listing::Counters counters;  ///< files and bytes: subtotals and totals
  int dirs_updated = 0;        ///< header files tried, shown at the finish
  int directories = 0;         ///< directory lines handled
  int missing_listings = 0;    ///< listings that could not be opened
  int error_reports = 0;       ///< failures the error line reported

  /// With "--sizes-from-disk", the listings' folders read so far, by the folder part of the
  /// listing's name in capitals (nothing for one that could not be read).
  std::map<std::string, std::optional<listing::FolderSizes>> folders;

  std::unique_ptr<CountAhead> ahead;  ///< counts the next listings, when started
  int small_listings_in_a_row = 0;    ///< listings of one read buffer or less, in a row
};

}  // namespace kelvo::run
