#pragma once

#include "config/config_checks.h"
#include "config/config_reader.h"
#include "run/directory_result.h"
#include "run/run.h"

namespace kelvo::run {

/// Processes the directory line `dir`: its table row, the count of its listing's file
/// lines and bytes (with a backup first under "/B"), its menu line, the subtotals and
/// totals, and its header file. kFinish when the listing cannot be closed or the header
/// file cannot be created. `from`, where given, is the configuration line it was read
/// from, which the report of a listing that cannot be opened names.
Next ProcessDirectory(Run& run, const config::DirectoryLine& dir,
                      const config::LineAt* from = nullptr);

/// The ";S" command: the subtotal line, then the subtotals start again from zero.
void SubtotalBreak(Run& run);

}  // namespace kelvo::run
