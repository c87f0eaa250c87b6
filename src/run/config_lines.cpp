#include "run/config_lines.h"

#include <string>

#include "config/config_reader.h"
#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "listing/header_text.h"
#include "platform/tone.h"
#include "run/config_text.h"
#include "run/directory.h"
#include "run/menu_file.h"

namespace kelvo::run {
namespace {

// The next configuration line; a line that cannot be read is taken as empty.
std::string ReadConfigLine(Run& run) {
  std::string line;
  ++run.config_line;
  (void)run.files.ReadLine(control::kConfigChannel, &line, config::kConfigLineLimit);
  return line;
}

// A text of the configuration line read last, as the run writes it.
std::string TextOfLine(Run& run, std::string_view bytes) {
  return ConfigText(run, run.config_name, run.config_line, bytes);
}

}  // namespace

Next ReadConfigHeader(Run& run) {
  const std::string first = ReadConfigLine(run);
  run.bbs_name = config::BbsNameFromLine(TextOfLine(run, FirstLine(run, first)));
  run.menu_box = output::MenuBoxStrings::Drawn();
  const std::optional<config::HeaderPaths> paths = config::SplitHeaderPaths(ReadConfigLine(run));
  if (!paths) {
    run.tone.Beep();
    console::ShowAtCursor(run.screen, console::MessageKind::kStatus,
                          "ERROR! HEADER PATH INFO MISSING IN CONFIG!");
    return Next::kShutDown;
  }
  run.menu_path = paths->menu_path;
  run.work_dir = paths->work_dir;
  return OpenMenuFile(run);
}

Next DispatchConfigLine(Run& run) {
  const std::string line = ReadConfigLine(run);
  switch (config::KindOfConfigLine(line)) {
    case config::ConfigLineKind::kDirectory:
      break;
    case config::ConfigLineKind::kSubtotal:
      SubtotalBreak(run);
      return Next::kGoOn;
    case config::ConfigLineKind::kBlank:
      WriteBlankLine(run);
      return Next::kGoOn;
    case config::ConfigLineKind::kMessage:
      WriteMessageLine(run, TextOfLine(run, line));
      return Next::kGoOn;
    case config::ConfigLineKind::kHeaderText:
      run.header_text = listing::HeaderTextFromLine(TextOfLine(run, line));
      return Next::kGoOn;
    case config::ConfigLineKind::kComment:
      return Next::kGoOn;
  }
  // A line that begins with a comma keeps the number text of the line before.
  config::DirectoryLine dir;
  dir.dir_number_text = run.dir_number_text;
  // A line that cannot be split is an error of the fatal group: the trap ends the run.
  if (const platform::ErrorNumber error = config::SplitDirectoryLine(line, dir)) {
    (void)run.files.Fail(error, {"reading a directory line of", run.config_name});
  }
  run.dir_number_text = dir.dir_number_text;
  // The listing's name stays as written: it names a file.
  dir.dir_description = TextOfLine(run, dir.dir_description);
  return ProcessDirectory(run, dir);
}

}  // namespace kelvo::run
