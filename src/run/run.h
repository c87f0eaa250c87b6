#pragma once

#include <string>

#include "config/config_reader.h"
#include "control/command_line.h"
#include "listing/counters.h"
#include "output/colour_settings.h"
#include "output/menu_box.h"

namespace kelvo::console {
class Screen;
}
namespace kelvo::control {
class Channels;
}
namespace kelvo::platform {
class Clock;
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
  Run(control::Channels& files_in, console::Screen& screen_in, platform::Clock& clock_in,
      platform::Tone& tone_in)
      : files(files_in), screen(screen_in), clock(clock_in), tone(tone_in) {}

  control::Channels& files;
  console::Screen& screen;
  platform::Clock& clock;
  platform::Tone& tone;

  // Command line.
  std::string config_name;
  std::string conference_code;
  std::string colour_file_name;
  control::Options options;

  // Configuration.
  std::string bbs_name;
  std::string menu_path;
  std::string work_dir;
  output::MenuBoxStrings menu_box = output::MenuBoxStrings::Drawn();
  output::ColourSettings colours;
  config::DirectoryLine dir;
  std::string header_text;

  listing::Counters counters;
  int dirs_updated = 0;
};

}  // namespace kelvo::run
