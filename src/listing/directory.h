#pragma once

#include "control/run.h"

namespace kelvo::listing {

/// Processes the directory line in `run.dir`: its table row, the count of its listing's
/// file lines and bytes (with a backup first under "/B"), its menu line, the subtotals
/// and totals, and its header file.
void ProcessDirectory(control::Run& run);

/// The ";S" command: the subtotal line, then the subtotals start again from zero.
void SubtotalBreak(control::Run& run);

}  // namespace kelvo::listing
