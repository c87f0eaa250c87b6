#pragma once

#include <memory>

#include "console/display.h"

namespace kelvo::platform {
class ConsoleOutput;
class Clock;
}  // namespace kelvo::platform

namespace kelvo::console {

class Screen;

/// The display for this output: a terminal is drawn on, anything else gets plain lines.
std::unique_ptr<Display> MakeDisplay(platform::ConsoleOutput& output, const platform::Clock& clock,
                                     Screen& screen);

}  // namespace kelvo::console
