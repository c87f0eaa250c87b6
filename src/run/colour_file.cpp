#include "run/colour_file.h"

#include <string>

#include "config/colour_lines.h"
#include "control/channels.h"
#include "text/upper_case.h"

namespace kelvo::run {
namespace {

constexpr const char* kFallbackName = "KELVO.COL";
constexpr std::size_t kColourLineLimit = 64 * 1024;

// Opens the colour file, falling back to KELVO.COL; false when neither opens.
bool OpenColourFile(Run& run) {
  std::string name = run.colour_file_name;
  while (true) {
    if (run.files.OpenRead(control::kColourChannel, name).ok()) return true;
    if (text::UpperCase(name) == kFallbackName) return false;
    name = kFallbackName;
  }
}

}  // namespace

void ReadColourFile(Run& run) {
  if (!OpenColourFile(run)) {
    run.colours = output::ColourSettings{};
    return;
  }
  config::ColourLines lines;
  std::string line;
  while (!run.files.AtEnd(control::kColourChannel)) {
    if (run.files.ReadLine(control::kColourChannel, &line, kColourLineLimit).failed()) break;
    lines.Apply(line);
  }
  // The colour file was only read: a failed close loses nothing.
  (void)run.files.Close(control::kColourChannel);
  run.colours = lines.Settle();
  if (lines.blank_menu_box()) run.menu_box = output::MenuBoxStrings::Blank();
}

}  // namespace kelvo::run
