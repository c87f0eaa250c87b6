/*
 * Turns configuration lines, and the errors met in opening what they name, into findings that say
 * what a real run would do. The line checks test the encoding first, then measure or split the
 * text; lengths are taken after conversion to code page 437, so they match what the outputs cut.
 * FolderFinding and ListingFinding open nothing themselves: the caller passes in the error and
 * whether it ends the run. Findings are built through LineAt::Found, which adds the place and the
 * text of the line.
 */
#include "config/config_checks.h"

#include <string>

#include "platform/error_meaning.h"
#include "text/utf8_to_cp437.h"

namespace kelvo::config {
namespace {

// The widths the outputs give a text; a longer one is cut there.
constexpr std::size_t kBbsNameWidth = 77;
constexpr std::size_t kMenuDescriptionWidth = 35;
constexpr std::size_t kHeaderDescriptionWidth = 67;
// Compared with the whole line, whereas the header text limit below leaves out the first two
// characters.
constexpr std::size_t kMessageLastColumn = 81;
constexpr std::size_t kHeaderTextWidth = 80;
// "@CLS@" in a header text becomes these 17 bytes.
constexpr std::size_t kClearScreenGrowth = 17 - 5;

// "file not found (53)".
std::string Meaning(platform::ErrorNumber error) {
  return std::string(platform::ErrorMeaning(error)) + " (" + std::to_string(error) + ")";
}

std::string Count(std::size_t value) { return std::to_string(value); }

// The characters `text` of `line` has as the outputs hold it: read as UTF-8, one a
// character after the mapping to code page 437.
std::size_t Characters(const LineAt& line, std::string_view text) {
  // Bytes would overcount UTF-8: 35 letters "é" take 70 bytes but count as 35 here, which still
  // fits the menu.
  return line.utf8 ? text::Utf8ToCp437(text).text.size() : text.size();
}

void CheckDescription(const LineAt& line, const DirectoryLine& dir,
                      std::vector<Finding>& findings) {
  const std::size_t length = Characters(line, dir.dir_description);
  if (length <= kMenuDescriptionWidth) return;
  std::string text = "the description (" + Count(length) + " characters) is cut to " +
                     Count(kMenuDescriptionWidth) + " in the menu";
  // Nested because the header limit is the larger one: 50 characters are reported as cut in the
  // menu only, 70 as cut in both places.
  if (length > kHeaderDescriptionWidth) {
    text += " and to " + Count(kHeaderDescriptionWidth) + " in the header file";
  }
  findings.push_back(line.Found(Severity::kWarning, text));
}

}  // namespace

// A check supplies just the severity and the wording; file, number and shown text come from the
// line itself and are copied into the finding.
Finding LineAt::Found(Severity severity, std::string text_of_finding) const {
  // The line is shown as the outputs hold it: in code page 437.
  return Finding{severity, std::string(file), number, std::move(text_of_finding),
                 utf8 ? text::Utf8ToCp437(text).text : std::string(text)};
}

// `text` may be a part of the line, but the finding shows the whole line. Nothing is returned for
// a line that is not UTF-8 or whose characters all have a code page 437 counterpart.
std::optional<Finding> UnmappedFinding(const LineAt& line, std::string_view text) {
  if (!line.utf8) return std::nullopt;
  const text::Cp437Text converted = text::Utf8ToCp437(text);
  if (converted.unmapped == 0) return std::nullopt;
  const std::string count =
      Count(converted.unmapped) + (converted.unmapped == 1 ? " character" : " characters");
  return line.Found(Severity::kWarning, count +
                                            " written as \"?\", for want of a code page 437 "
                                            "one: " +
                                            converted.unmapped_names);
}

void CheckBbsNameLine(const LineAt& line, std::vector<Finding>& findings) {
  CheckEncoding(line.file, line.number, line.text, line.utf8, findings);
  const std::size_t first = line.text.find_first_not_of(' ');
  const std::size_t last = line.text.find_last_not_of(' ');
  // Blanks around the name do not count: three blanks and 77 characters give 77 and no finding. A
  // name of blanks only must be caught before substr, which would throw on npos.
  const std::size_t length = first == std::string_view::npos
                                 ? 0
                                 : Characters(line, line.text.substr(first, last - first + 1));
  if (length > kBbsNameWidth) {
    findings.push_back(line.Found(
        Severity::kWarning,
        "the board's name (" + Count(length) + " characters) is cut to " + Count(kBbsNameWidth)));
  }
}

// An empty result comes with an error finding already added, so the caller need not report it
// again.
std::optional<HeaderPaths> CheckHeaderPathsLine(const LineAt& line,
                                                std::vector<Finding>& findings) {
  CheckEncoding(line.file, line.number, line.text, line.utf8, findings);
  std::optional<HeaderPaths> paths = SplitHeaderPaths(line.text);
  if (!paths) {
    findings.push_back(line.Found(Severity::kError,
                                  "no comma between the menu and the header folder: a real run "
                                  "ends here before it writes anything"));
  }
  return paths;
}

// True means that `dir` was filled from a directory line. False is not a sign of a fault: message,
// header text and other lines return it even when nothing was found.
bool CheckConfigLine(const LineAt& line, ConfigLineKind kind, DirectoryLine& dir,
                     std::vector<Finding>& findings) {
  CheckEncoding(line.file, line.number, line.text, line.utf8, findings);
  switch (kind) {
    case ConfigLineKind::kMessage:
      if (Characters(line, line.text) > kMessageLastColumn) {
        findings.push_back(line.Found(Severity::kWarning,
                                      "the message is cut at column " + Count(kMessageLastColumn)));
      }
      return false;
    case ConfigLineKind::kHeaderText: {
      // substr throws on a line shorter than two characters, so this kind may be given only to a
      // line that has its two-character prefix.
      const std::string_view text = line.text.substr(2);
      // The growth is added before comparing because the cut applies to the expanded text: 69
      // characters with "@CLS@" among them become 81 and are reported, 68 become 80 and fit.
      const std::size_t length =
          Characters(line, text) +
          (text.find("@CLS@") != std::string_view::npos ? kClearScreenGrowth : 0);
      if (length > kHeaderTextWidth) {
        findings.push_back(
            line.Found(Severity::kWarning,
                       "the header text is cut to " + Count(kHeaderTextWidth) + " characters"));
      }
      return false;
    }
    case ConfigLineKind::kDirectory:
      break;
    default:
      return false;
  }
  if (const platform::ErrorNumber error = SplitDirectoryLine(line.text, dir)) {
    findings.push_back(UnsplitLineFinding(line, error));
    return false;
  }
  // Must follow the split, which fills in the description that is measured here.
  CheckDescription(line, dir, findings);
  return true;
}

// Every error but the overflow is worded as a missing comma, so a new error from
// SplitDirectoryLine would need its own case here.
Finding UnsplitLineFinding(const LineAt& line, platform::ErrorNumber error) {
  const std::string what = error == platform::kNumericOverflow
                               ? "the directory number overflows"
                               : "a directory line needs two commas";
  return line.Found(Severity::kError,
                    what + ": a real run ends here with error " + std::to_string(error));
}

// `what` opens the message and `name` is the path it speaks of. `ends_run` picks both the severity
// and the closing words, so the two cannot disagree.
std::optional<Finding> FolderFinding(const LineAt& line, std::string_view what,
                                     std::string_view name, platform::ErrorNumber error,
                                     bool ends_run) {
  if (error == platform::kNoError) return std::nullopt;
  std::string text(what);
  switch (error) {
    case platform::kPathNotFound:
      text += ": the folder of " + std::string(name) + " does not exist";
      break;
    case platform::kLocked:
      text += ": the folder of " + std::string(name) + " may not be written";
      break;
    default:
      text += ": " + std::string(name) + " cannot be written: " + Meaning(error);
      break;
  }
  text += ends_run ? ": a real run ends there with error " + std::to_string(error)
                   : ": a real run reports it and goes on";
  return line.Found(ends_run ? Severity::kError : Severity::kWarning, std::move(text));
}

// The order of the tests decides the outcome. A missing folder is an error and a locked listing a
// warning whatever `ends_run` says; a missing file counts as 0 files only when the run goes on,
// since `ends_run` is tested before it.
std::optional<Finding> ListingFinding(const LineAt& line, std::string_view listing_name,
                                      platform::ErrorNumber error, bool ends_run) {
  if (error == platform::kNoError) return std::nullopt;
  const std::string name(listing_name);
  if (error == platform::kPathNotFound) {
    return line.Found(Severity::kError, "the folder of the listing " + name +
                                            " does not exist: a real run ends here with error " +
                                            std::to_string(error));
  }
  if (error == platform::kLocked) {
    return line.Found(Severity::kWarning, "the listing " + name +
                                              " is locked by another program: a real run "
                                              "waits for it");
  }
  if (ends_run) {
    return line.Found(Severity::kError, "the listing " + name + " cannot be opened: " +
                                            Meaning(error) + ": a real run ends here");
  }
  if (error == platform::kFileNotFound) {
    return line.Found(Severity::kWarning,
                      "the listing " + name + " is missing: it counts as 0 files");
  }
  return line.Found(Severity::kWarning, "the listing " + name + " cannot be read: " +
                                            Meaning(error) + ": it counts as 0 files");
}

}  // namespace kelvo::config
