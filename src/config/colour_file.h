#pragma once

#include "control/run.h"

namespace kelvo::config {

/// Reads the colour file (its name built from the configuration name, else "KELVO.COL")
/// into the run's colour settings and menu box strings; without one, the defaults hold.
void ReadColourFile(control::Run& run);

}  // namespace kelvo::config
