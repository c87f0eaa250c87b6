#pragma once

#include <string_view>

#include "config/config_reader.h"
#include "run/directory_result.h"
#include "run/run.h"

namespace kelvo::run {

/// Shows the menu path, opens the new menu under its work name, reads the colour file and
/// writes the menu's header box. kFinish when the menu cannot be opened.
Next OpenMenuFile(Run& run);
/// Writes the menu line of directory line `dir`, as `result` says it came out.
void WriteMenuRow(Run& run, const config::DirectoryLine& dir, const DirectoryResult& result);
/// Writes the menu line of a ";M" configuration line.
void WriteMessageLine(Run& run, std::string_view line);
/// Writes the subtotal line.
void WriteSubtotalLine(Run& run);
/// Writes the blank line of a ";B" configuration line.
void WriteBlankLine(Run& run);
/// Writes the totals box that closes the menu.
void WriteTotalsBox(Run& run);

}  // namespace kelvo::run
