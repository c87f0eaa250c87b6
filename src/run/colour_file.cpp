/*
 * Finds and opens a colour file, then feeds it line by line to a parser whose settled result
 * replaces the run's colours. Findings on the lines are gathered while reading and logged after
 * the loop. File steps go through Checked, Check or AtEnd, so a stop can leave by exception at
 * each of them.
 */
#include "run/colour_file.h"

#include <optional>
#include <string>
#include <vector>

#include "config/colour_checks.h"
#include "config/colour_lines.h"
#include "config/finding.h"
#include "console/display.h"
#include "control/channels.h"
#include "run/checked.h"
#include "run/config_text.h"
#include "text/upper_case.h"

namespace kelvo::run {
namespace {

constexpr const char* kFallbackName = "KELVO.COL";
constexpr std::size_t kColourLineLimit = 64 * 1024;

// Opens the colour file, falling back to KELVO.COL; the name opened, or nothing when
// neither opens.
std::optional<std::string> OpenColourFile(Run& run) {
  std::string name = run.colour_file_name;
  while (true) {
    if (Checked(run, run.files.OpenRead(control::kColourChannel, name)).ok()) {
      run.colour_file_used = name;
      return name;
    }
    // The fallback itself has just failed, in whatever case it was written, so the loop ends here
    // instead of trying it again.
    if (text::UpperCase(name) == kFallbackName) return std::nullopt;
    name = kFallbackName;
  }
}

}  // namespace

void ReadColourFile(Run& run) {
  const std::optional<std::string> name = OpenColourFile(run);
  if (!name) {
    run.colours = output::ColourSettings{};
    return;
  }
  config::ColourLines lines;
  std::string line;
  std::vector<config::Finding> findings;
  for (int number = 1; !AtEnd(run, control::kColourChannel); ++number) {
    if (Checked(run, run.files.ReadLine(control::kColourChannel, &line, kColourLineLimit))
            .failed()) {
      break;
    }
    // This may be a view into `line`, so it holds only until the next read.
    const std::string_view bytes = number == 1 ? FirstLine(run, line) : line;
    config::CheckColourLine(config::LineAt{*name, number, bytes, run.choices.utf8}, findings);
    lines.Apply(ConfigText(run, *name, number, bytes));
  }
  for (const config::Finding& finding : findings) run.display.Log(config::FindingLine(finding));
  // The colour file was only read: a failed close loses nothing.
  Check(run, run.files.Close(control::kColourChannel));
  run.colours = lines.Settle();
  // Without a request for blanks, the run's menu box strings stay as they were.
  if (lines.blank_menu_box()) run.menu_box = output::MenuBoxStrings::Blank();
}

}  // namespace kelvo::run
