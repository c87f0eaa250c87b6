#pragma once

#include "run/run.h"

namespace kelvo::run {

/// Reads the colour file (its name built from the configuration name, else "KELVO.COL")
/// into the run's colour settings and menu box strings; without one, the defaults hold.
/// A read that fails ends the reading: the settings read so far stand.
void ReadColourFile(Run& run);

}  // namespace kelvo::run
