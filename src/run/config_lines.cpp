#include "run/config_lines.h"

#include <string>
#include <vector>

#include "config/config_checks.h"
#include "config/config_reader.h"
#include "config/finding.h"
#include "console/display.h"
#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "listing/header_text.h"
#include "platform/tone.h"
#include "run/checked.h"
#include "run/config_text.h"
#include "run/directory.h"
#include "run/menu_file.h"
#include "run/messages.h"

namespace kelvo::run {
namespace {

// The next configuration line; a line that cannot be read is taken as empty, and
// `*read` (where asked) says whether it was read.
std::string ReadConfigLine(Run& run, bool* read = nullptr) {
  std::string line;
  ++run.config_line;
  const control::StepResult result =
      Checked(run, run.files.ReadLine(control::kConfigChannel, &line, config::kConfigLineLimit));
  if (read) *read = result.ok();
  return line;
}

// The configuration line just read, for the checks whose findings go to the log.
config::LineAt ThisLine(const Run& run, std::string_view line) {
  return config::LineAt{run.config_name, run.config_line, line, run.choices.utf8};
}

// Logs the findings of configuration lines, as the dry run shows them.
void LogFindings(Run& run, const std::vector<config::Finding>& findings) {
  for (const config::Finding& finding : findings) run.display.Log(config::FindingLine(finding));
}

// A text of the configuration line read last, as the run writes it.
std::string TextOfLine(Run& run, std::string_view bytes) {
  return ConfigText(run, run.config_name, run.config_line, bytes);
}

}  // namespace

Next ReadConfigHeader(Run& run) {
  std::vector<config::Finding> findings;
  const std::string first = ReadConfigLine(run);
  config::CheckBbsNameLine(ThisLine(run, FirstLine(run, first)), findings);
  run.bbs_name = config::BbsNameFromLine(TextOfLine(run, FirstLine(run, first)));
  run.menu_box = output::MenuBoxStrings::Drawn();
  const std::string second = ReadConfigLine(run);
  const std::optional<config::HeaderPaths> paths =
      config::CheckHeaderPathsLine(ThisLine(run, second), findings);
  LogFindings(run, findings);
  if (!paths) {
    run.tone.Beep();
    ShowAtCursor(run, "ERROR! HEADER PATH INFO MISSING IN CONFIG!");
    return Next::kShutDown;
  }
  run.menu_path = paths->menu_path;
  run.work_dir = paths->work_dir;
  return OpenMenuFile(run);
}

Next ProcessNextDirectory(Run& run, bool* found) {
  const auto next_line = [&run](std::string* line, bool* read) {
    if (AtEnd(run, control::kConfigChannel)) return false;
    *line = ReadConfigLine(run, read);
    return true;
  };
  std::string directory_line;  // the line of the directory, for its reports
  const auto each = [&run, &directory_line](config::ConfigLineKind kind, const std::string& line) {
    {
      std::vector<config::Finding> findings;
      config::DirectoryLine checked;
      checked.dir_number_text = run.dir_number_text;
      // Only the findings are wanted here: whether the line splits is what
      // ReadDirectoryLine gives below, and the run ends there on a line that does not.
      (void)config::CheckConfigLine(ThisLine(run, line), kind, checked, findings);
      LogFindings(run, findings);
    }
    switch (kind) {
      case config::ConfigLineKind::kDirectory:
        directory_line = line;
        break;
      case config::ConfigLineKind::kSubtotal:
        SubtotalBreak(run);
        break;
      case config::ConfigLineKind::kBlank:
        WriteBlankLine(run);
        break;
      case config::ConfigLineKind::kMessage:
        WriteMessageLine(run, TextOfLine(run, line));
        break;
      case config::ConfigLineKind::kHeaderText:
        run.header_text = listing::HeaderTextFromLine(TextOfLine(run, line));
        break;
      case config::ConfigLineKind::kComment:
        break;
      case config::ConfigLineKind::kEmpty:
        run.display.Log(run.config_name + ":" + std::to_string(run.config_line) +
                        ": an empty line, skipped");
        break;
    }
  };
  // A line that begins with a comma keeps the number text of the line before.
  config::DirectoryLine dir;
  dir.dir_number_text = run.dir_number_text;
  const platform::ErrorNumber error = config::ReadDirectoryLine(next_line, each, dir, found);
  if (!*found) return Next::kGoOn;
  // A line that cannot be split is an error of the fatal group: the run ends here.
  if (error) {
    const std::string step = "reading line " + std::to_string(run.config_line) + " of";
    Check(run, run.files.Fail(error, {step, run.config_name}));
  }
  run.dir_number_text = dir.dir_number_text;
  // The listing's name stays as written: it names a file.
  dir.dir_description = TextOfLine(run, dir.dir_description);
  const config::LineAt from = ThisLine(run, directory_line);
  return ProcessDirectory(run, dir, &from);
}

}  // namespace kelvo::run
