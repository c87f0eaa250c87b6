/*
 * Warns about colour file lines that would not set the colour they seem to set. CheckColourLine
 * takes a line apart the same way as ColourLines::Apply, so the two must change together. Encoding
 * is checked first; after that a line gets at most one warning.
 */
#include "config/colour_checks.h"

#include <string>

#include "config/colour_lines.h"
#include "text/upper_case.h"

namespace kelvo::config {
namespace {

// A line that does what it does without a setting: BOXCHAR from column 1, or the word
// CLEAR followed by a blank.
bool IsSwitchLine(std::string_view line) {
  // BOXCHAR counts only in capitals, CLEAR in either case and anywhere in the line, as in
  // ColourLines::Apply.
  return line.substr(0, 7) == "BOXCHAR" ||
         text::UpperCase(line).find("CLEAR ") != std::string::npos;
}

}  // namespace

void CheckColourLine(const LineAt& line, std::vector<Finding>& findings) {
  CheckEncoding(line.file, line.number, line.text, line.utf8, findings);
  if (line.text.find_first_not_of(" \t") == std::string_view::npos) return;
  const std::size_t equals = line.text.find('=');
  std::string keyword = text::UpperCase(line.text.substr(0, equals));
  keyword.erase(0, keyword.find_first_not_of(' '));
  if (equals == std::string_view::npos || !IsColourKeyword(keyword)) {
    if (IsSwitchLine(line.text)) return;
    std::string text = "names no colour setting: the line is ignored";
    // Only leading blanks were dropped, so "BOXTOP =@X0F" leaves "BOXTOP " with its blank, which
    // is no keyword until it is cut there.
    if (equals != std::string_view::npos && IsColourKeyword(keyword.substr(0, keyword.find(' ')))) {
      text = "a blank before the \"=\": the line names no colour setting and is ignored";
    }
    findings.push_back(line.Found(Severity::kWarning, std::move(text)));
    return;
  }
  const std::string_view value = line.text.substr(equals + 1);
  if (value.size() < 4) {
    findings.push_back(line.Found(
        Severity::kWarning,
        "the value of " + keyword + " has fewer than four characters: the line is ignored"));
    return;
  }
  // CheckColourCode rewrites its argument, so it gets a copy; characters after the fourth are not
  // looked at.
  std::string code(value.substr(0, 4));
  if (CheckColourCode(code) != 0) {
    findings.push_back(line.Found(
        Severity::kWarning,
        "the value of " + keyword +
            " is not a colour code (@X and two hexadecimal digits): " + keyword + " becomes @X07"));
  }
}

}  // namespace kelvo::config
