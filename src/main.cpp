// Kelvo: counts the listings of a bulletin board's file directories and writes its menu
// and header files.

#include <string>
#include <vector>

#include "console/make_display.h"
#include "console/screen.h"
#include "control/driver.h"
#include "platform/clock.h"
#include "platform/console_output.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/pause.h"
#include "platform/tone.h"

int main(int argc, char** argv) {
  using namespace kelvo;
  auto files = platform::FileSystem::Create();
  auto clock = platform::Clock::Create();
  auto keyboard = platform::Keyboard::Create();
  auto pause = platform::Pause::Create();
  auto tone = platform::Tone::Create();
  auto output = platform::ConsoleOutput::Create();

  console::Screen screen;
  auto display = console::MakeDisplay(*output, *clock, screen);
  control::Services services{*files, *clock, *keyboard, *pause, *tone};
  control::RunKelvo(std::vector<std::string>(argv + 1, argv + argc), services, screen, *display);
  return 0;
}
