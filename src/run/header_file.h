#pragma once

#include "run/run.h"

namespace kelvo::run {

/// Writes the current directory's header file; kFinish when it cannot be created.
Next WriteHeaderFile(Run& run);

}  // namespace kelvo::run
