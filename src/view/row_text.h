#pragma once

#include <string>

#include "console/terminal_renderer.h"
#include "view/text_grid.h"

namespace kelvo::view {

/// The row as a terminal line: all 80 cells with an SGR sequence wherever the colours
/// change, then a colour reset and a line feed, so that no colour runs on past it.
std::string AnsiRow(const Row& row, console::Glyphs glyphs);

/// The row's characters without colours or trailing blanks, then a line feed.
std::string PlainRow(const Row& row, console::Glyphs glyphs);

}  // namespace kelvo::view
