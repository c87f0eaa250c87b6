#include "run/board_check.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "config/colour_checks.h"
#include "config/config_checks.h"
#include "control/error_trap.h"
#include "control/line_reader.h"
#include "listing/disk_sizes.h"
#include "listing/file_line.h"
#include "listing/header_text.h"
#include "platform/error_meaning.h"
#include "platform/file_system.h"
#include "run/command_line.h"
#include "run/sizes_from_disk.h"
#include "text/upper_case.h"
#include "text/utf8_to_cp437.h"

namespace kelvo::run {
namespace {

using config::Finding;
using config::LineAt;
using config::Severity;

constexpr const char* kFallbackColourName = "KELVO.COL";

// Closes `file`, which the check only read, on its way out: nothing written can be lost,
// and what reading it met has been told already, so what the close gives is not looked at.
void CloseReadFile(platform::RawFile& file) { (void)file.Close(); }

// The lines of a file read to its end (a read that fails ends them, as in a run).
struct FileLines {
  platform::ErrorNumber opened = platform::kNoError;
  platform::ErrorNumber read = platform::kNoError;  ///< the read that ended the lines
  std::vector<std::string> lines;
};

FileLines ReadFileLines(platform::FileSystem& files, const std::string& name) {
  FileLines read;
  std::unique_ptr<platform::RawFile> file;
  if ((read.opened = files.OpenRead(name, &file))) return read;
  control::LineReader reader(64 * 1024);
  reader.Attach(std::move(file));
  bool at_end = false;
  while ((read.read = reader.AtEnd(&at_end)) == platform::kNoError && !at_end) {
    std::string line;  // its first kConfigLineLimit bytes, as a run keeps
    if ((read.read = reader.ReadLine(&line, config::kConfigLineLimit))) break;
    read.lines.push_back(std::move(line));
  }
  CloseReadFile(*reader.Detach());
  return read;
}

// True when a real run ends on `error` met by a step.
bool EndsRun(platform::ErrorNumber error) { return control::ErrorTrap::IsFatal(error); }

std::string Meaning(platform::ErrorNumber error) {
  return std::string(platform::ErrorMeaning(error)) + " (" + std::to_string(error) + ")";
}

// What the checks of one board go through.
class BoardCheck {
 public:
  BoardCheck(const ProgramOptions& options, platform::FileSystem& files)
      : options_(options), files_(files) {}

  std::vector<Finding> Run() {
    const std::string tail = NormaliseTail(CommandTail(options_.dos_tail));
    if (tail.empty()) {
      Add({Severity::kError, "kelvo", 0, "no configuration named", ""});
      return std::move(findings_);
    }
    if (tail.front() == '/') {
      Add({Severity::kError, tail, 0,
           "a name that begins with \"/\" is not opened: run Kelvo in the board's folder "
           "(or give it with -C) and name the configuration without its path",
           ""});
      return std::move(findings_);
    }
    command_ = ParseCommandTail(tail);
    const FileLines config = ReadFileLines(files_, command_.config_name);
    if (config.opened) {
      Add({Severity::kError, command_.config_name, 0, "cannot be opened: " + Meaning(config.opened),
           ""});
      return std::move(findings_);
    }
    CheckConfig(config.lines);
    // A line that cannot be read is taken as empty there, and so ends the run.
    if (config.read && config.lines.size() >= 2) {
      Add({Severity::kError, command_.config_name, static_cast<int>(config.lines.size() + 1),
           "cannot be read: " + Meaning(config.read) + ": a real run ends here", ""});
    }
    return std::move(findings_);
  }

 private:
  void Add(Finding finding) { findings_.push_back(std::move(finding)); }
  void Add(std::optional<Finding> finding) {
    if (finding) Add(std::move(*finding));
  }

  LineAt At(const std::vector<std::string>& lines, std::size_t index) const {
    // A line that is not there reads as empty, as in a run.
    static const std::string kMissing;
    const std::string_view text = index < lines.size() ? lines[index] : kMissing;
    const bool utf8 = options_.choices.utf8;
    return LineAt{command_.config_name, static_cast<int>(index + 1),
                  index == 0 && utf8 ? text::WithoutByteOrderMark(text) : text, utf8};
  }

  void CheckConfig(const std::vector<std::string>& lines) {
    const LineAt first = At(lines, 0);
    config::CheckBbsNameLine(first, findings_);
    Add(config::UnmappedFinding(first, first.text));
    const LineAt second = At(lines, 1);
    const std::optional<config::HeaderPaths> paths =
        config::CheckHeaderPathsLine(second, findings_);
    if (!paths) return;
    paths_ = *paths;
    Add(config::FolderFinding(second, "the menu", paths_.menu_path + ".NEW",
                              files_.CheckCreatable(paths_.menu_path + ".NEW"), true));
    CheckColourFile();
    for (std::size_t index = 2; index < lines.size(); ++index) {
      CheckLaterLine(At(lines, index), second);
    }
  }

  // `second` is line 2, which names the header files' folder.
  void CheckLaterLine(const LineAt& line, const LineAt& second) {
    const config::ConfigLineKind kind = config::KindOfConfigLine(line.text);
    const bool directory = config::CheckConfigLine(line, kind, dir_, findings_);
    // The texts written from the line, as a run reads them (a listing's name is kept).
    if (kind == config::ConfigLineKind::kMessage || kind == config::ConfigLineKind::kHeaderText) {
      Add(config::UnmappedFinding(line, line.text));
    }
    if (!directory) return;
    Add(config::UnmappedFinding(line, dir_.dir_description));
    const std::string& listing = dir_.listing_name;
    std::unique_ptr<platform::RawFile> file;
    const platform::ErrorNumber opened = files_.OpenRead(listing, &file);
    Add(config::ListingFinding(line, listing, opened, EndsRun(opened) && opened != 70));
    // A backup is written beside each listing that is there, of a directory above 0.
    if (opened == platform::kNoError && command_.options.backup_listings && dir_.dir_number > 0) {
      const std::string backup = listing + ".BAK";
      const platform::ErrorNumber error = files_.CheckCreatable(backup);
      Add(config::FolderFinding(line, "the backup", backup, error, EndsRun(error)));
    }
    if (file && options_.choices.sizes_from_disk) CheckSizesFromDisk(line, listing, file);
    if (file) CloseReadFile(*file);
    if (dir_.dir_number != 0 && !command_.options.menu_only) CheckHeaderFolder(second);
  }

  // With "--sizes-from-disk", what a run would log of listing `listing`, open as `file`:
  // the names its folder lacks, with the lines that name them, and a folder that cannot be
  // read (told once, at the directory `line` of its first listing).
  void CheckSizesFromDisk(const LineAt& line, const std::string& listing,
                          std::unique_ptr<platform::RawFile>& file) {
    auto [folder, read] = folders_.try_emplace(FolderKey(listing));
    if (read) {
      std::vector<platform::FolderEntry> entries;
      if (const platform::ErrorNumber error = files_.ReadFolderOf(listing, &entries)) {
        Add(line.Found(Severity::kWarning, "the folder of " + listing + " cannot be read, " +
                                               Meaning(error) +
                                               ": the files it names count 0 bytes"));
      } else {
        folder->second.emplace(std::move(entries));
      }
    }
    if (!folder->second) return;
    NoShows shows;
    listing::MissingFiles missing;
    listing::DiskSizedCount count;
    count.sink = &shows;
    count.folder = &*folder->second;
    count.missing = &missing;
    control::LineReader reader(64 * 1024);
    reader.Attach(std::move(file));
    bool at_end = false;
    std::string_view head;
    std::size_t length = 0;
    while (reader.AtEnd(&at_end) == platform::kNoError && !at_end &&
           reader.ReadLineHead(listing::kFileLineHead, &head, &length) == platform::kNoError) {
      count(head, length);
    }
    file = reader.Detach();
    for (const listing::MissingFiles::Named& named : missing.named) {
      Add({Severity::kWarning, listing, static_cast<int>(named.line), MissingFileText(named), ""});
    }
    if (missing.more_lines > 0) {
      Add({Severity::kWarning, listing, 0,
           std::to_string(missing.more_lines) + " more lines name files not in its folder", ""});
    }
  }

  // A dry run shows no counts.
  class NoShows : public listing::CountSink {
   public:
    listing::SteadyCounts Show(double, double) override { return listing::kNoSteadyCounts; }
  };

  // The header files' folder is looked at once, at the first directory that has one, and
  // told of at line 2, which names it.
  void CheckHeaderFolder(const LineAt& line) {
    if (header_folder_checked_) return;
    header_folder_checked_ = true;
    const std::string name =
        listing::HeaderFileName(paths_.work_dir, command_.conference_code, dir_.dir_number_text);
    Add(config::FolderFinding(line, "the header files", name, files_.CheckCreatable(name), true));
  }

  void CheckColourFile() {
    std::string name = command_.config_name.substr(0, 7) + ".COL";
    FileLines colours = ReadFileLines(files_, name);
    if (colours.opened && text::UpperCase(name) != kFallbackColourName) {
      name = kFallbackColourName;
      colours = ReadFileLines(files_, name);
    }
    if (colours.opened) {
      Add({Severity::kNote, command_.config_name, 0,
           "no colour file (" + command_.config_name.substr(0, 7) + ".COL nor " +
               kFallbackColourName + "): the default colours",
           ""});
      return;
    }
    Add({Severity::kNote, name, 0, "the colour file used", ""});
    const bool utf8 = options_.choices.utf8;
    for (std::size_t index = 0; index < colours.lines.size(); ++index) {
      const std::string_view text = colours.lines[index];
      const LineAt line{name, static_cast<int>(index + 1),
                        index == 0 && utf8 ? text::WithoutByteOrderMark(text) : text, utf8};
      config::CheckColourLine(line, findings_);
      Add(config::UnmappedFinding(line, line.text));
    }
  }

  const ProgramOptions& options_;
  platform::FileSystem& files_;
  CommandLine command_;
  config::HeaderPaths paths_;
  config::DirectoryLine dir_;
  bool header_folder_checked_ = false;
  std::map<std::string, std::optional<listing::FolderSizes>> folders_;  // by FolderKey()
  std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> CheckBoard(const ProgramOptions& options, platform::FileSystem& files) {
  return BoardCheck(options, files).Run();
}

}  // namespace kelvo::run
