#pragma once

#include <string>
#include <vector>

#include "run/command_line.h"
#include "run/count_ahead.h"
#include "run/outcome.h"

namespace kelvo::console {
class Display;
class Screen;
}  // namespace kelvo::console
namespace kelvo::platform {
class Clock;
class FileSystem;
class Keyboard;
class Pause;
class Tone;
}  // namespace kelvo::platform

namespace kelvo::run {

/// The platform services one run uses.
struct Services {
  platform::FileSystem& files;
  platform::Clock& clock;
  platform::Keyboard& keyboard;
  platform::Pause& pause;
  platform::Tone& tone;
  /// Makes the file systems of the threads that count listings ahead of the run; none
  /// are started when it is empty.
  CountAhead::FileSystemMaker ahead_files = {};
  /// How many such threads to start.
  int ahead_workers = 0;
};

/// Carries out one whole run for the command-line `arguments` (without the program
/// name) on the status screen `screen`, shown on `display`, which also gets the log's
/// first and last lines. Always returns normally, with the screen in its final state and
/// the way the run ended. `choices` are the long options that change the run.
RunOutcome RunKelvo(const std::vector<std::string>& arguments, Services& services,
                    console::Screen& screen, console::Display& display,
                    const RunChoices& choices = {});

}  // namespace kelvo::run
