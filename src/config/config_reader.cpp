#include "config/config_reader.h"

#include <cfloat>
#include <cmath>

#include "config/number_text.h"
#include "config/upper_case.h"
#include "console/screen.h"
#include "control/channels.h"
#include "control/finish.h"
#include "listing/directory.h"
#include "listing/header_file.h"
#include "output/menu_file.h"
#include "output/menu_lines.h"
#include "platform/error_number.h"
#include "platform/tone.h"

namespace kelvo::config {
namespace {

std::string ReadConfigLine(control::Run& run) {
  std::string line;
  run.files.ReadLine(control::kConfigChannel, &line, kConfigLineLimit);
  return line;
}

void DispatchCommand(control::Run& run, const std::string& line) {
  const char letter = line.size() > 1 ? UpperCase(line[1]) : '\0';
  switch (letter) {
    case 'S':
      listing::SubtotalBreak(run);
      break;
    case 'B':
      run.files.Write(control::kMenuChannel, output::MenuBlankLine());
      break;
    case 'M':
      if (line.size() > 2) output::WriteMessageLine(run, line);
      break;
    case 'H':
      listing::SetHeaderText(run, line);
      break;
    default:
      break;  // a comment
  }
}

}  // namespace

std::string BbsNameFromLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = line.find_last_not_of(' ');
  return std::string(line.substr(first, last - first + 1).substr(0, 77));
}

int SplitDirectoryLine(std::string_view line, control::DirectoryLine& dir) {
  const std::size_t first = line.find(',');
  if (first == std::string_view::npos) return platform::kImpossibleArgument;
  const std::string_view rest = line.substr(first + 1);
  const std::size_t second = rest.find(',');
  if (second == std::string_view::npos) return platform::kImpossibleArgument;
  if (first == 0) {
    dir.dir_number = 0;
  } else {
    const double value = NumberFromText(line.substr(0, first));
    if (!(std::fabs(value) <= FLT_MAX)) return platform::kNumericOverflow;
    dir.dir_number = static_cast<float>(value);
    dir.dir_number_text = DirNumberText(static_cast<float>(value));
  }
  dir.listing_name = std::string(rest.substr(0, second));
  dir.dir_description = std::string(rest.substr(second + 1));
  return 0;
}

void ReadConfigHeader(control::Run& run) {
  run.bbs_name = BbsNameFromLine(ReadConfigLine(run));
  run.menu_box = output::MenuBoxStrings::Drawn();
  const std::string line = ReadConfigLine(run);
  const std::size_t comma = line.find(',');
  if (comma == std::string::npos) {
    run.tone.Beep();
    run.screen.Write("ERROR! HEADER PATH INFO MISSING IN CONFIG!");
    run.screen.LineEnd();
    control::UserShutdown(run);
  }
  run.menu_path = line.substr(0, comma);
  run.work_dir = line.substr(comma + 1);
  output::OpenMenuFile(run);
}

void DispatchConfigLine(control::Run& run) {
  const std::string line = ReadConfigLine(run);
  if (!line.empty() && line[0] == ';') {
    DispatchCommand(run, line);
    return;
  }
  if (const int error = SplitDirectoryLine(line, run.dir)) run.files.Fail(error);
  listing::ProcessDirectory(run);
}

}  // namespace kelvo::config
