#pragma once

#include <string_view>

#include "control/run.h"

namespace kelvo::output {

/// Shows the menu path, opens the new menu under its work name, reads the colour file and
/// writes the menu's header box. A menu that cannot be opened finishes the run.
void OpenMenuFile(control::Run& run);
/// The current directory's menu line.
void WriteMenuRow(control::Run& run);
/// The menu line of a ";M" configuration line.
void WriteMessageLine(control::Run& run, std::string_view line);
/// The subtotal line.
void WriteSubtotalLine(control::Run& run);
/// The totals box that closes the menu.
void WriteTotalsBox(control::Run& run);

}  // namespace kelvo::output
