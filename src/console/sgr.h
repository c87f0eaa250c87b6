#pragma once

#include <string>

#include "console/screen.h"

namespace kelvo::console {

/// The colours a terminal gives the characters it is sent next, as PC colours.
struct Pen {
  bool known = false;  ///< false until a colour sequence has set the pen
  int foreground = 0;  ///< 0 to 15
  int background = 0;  ///< 0 to 7
  bool blink = false;
};

/// The pen that shows `cell` in its colours.
Pen PenOf(const Cell& cell);

/// Appends the SGR sequence that turns `from` into `to`: a reset and all of `to` when
/// `from` is unknown, else just what differs; nothing when nothing does.
void AppendPenChange(const Pen& from, const Pen& to, std::string& out);

}  // namespace kelvo::console
