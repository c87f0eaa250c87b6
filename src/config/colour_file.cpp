/*
 * Loads a run's colours by feeding each line of its colour file to a ColourLines, which settles
 * them after the last line; when no file opens, default settings are stored and the menu box stays
 * as it was.
 */
#include "config/colour_file.h"

#include <string>

#include "config/colour_lines.h"
#include "config/upper_case.h"
#include "control/channels.h"

namespace kelvo::config {
namespace {

constexpr const char* kFallbackName = "KELVO.COL";
constexpr std::size_t kColourLineLimit = 64 * 1024;

// Opens the colour file, falling back to KELVO.COL; false when neither opens.
bool OpenColourFile(control::Run& run) {
  std::string name = run.colour_file_name;
  while (true) {
    run.files.OpenRead(control::kColourChannel, name);
    if (!run.files.TakeFailure()) return true;
    // A failure under the fallback name ends the loop, so a configured name that is already
    // KELVO.COL, in either case, is tried just once.
    if (UpperCase(name) == kFallbackName) return false;
    name = kFallbackName;
  }
}

}  // namespace

void ReadColourFile(control::Run& run) {
  if (!OpenColourFile(run)) {
    run.colours = output::ColourSettings{};
    return;
  }
  ColourLines lines;
  std::string line;
  while (!run.files.AtEnd(control::kColourChannel)) {
    run.files.ReadLine(control::kColourChannel, &line, kColourLineLimit);
    lines.Apply(line);
  }
  run.files.Close(control::kColourChannel);
  run.colours = lines.Settle();
  if (lines.blank_menu_box()) run.menu_box = output::MenuBoxStrings::Blank();
}

}  // namespace kelvo::config
