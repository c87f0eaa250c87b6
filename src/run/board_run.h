#pragma once

#include <string>
#include <vector>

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
};

/// Carries out one whole run for the command-line `arguments` (without the program
/// name) on the status screen `screen`, shown on `display`. Always returns normally, with
/// the screen in its final state; the process then exits 0.
void RunKelvo(const std::vector<std::string>& arguments, Services& services,
              console::Screen& screen, console::Display& display);

}  // namespace kelvo::run
