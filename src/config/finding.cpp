/*
 * Formats findings, reduces a list of them to an exit status, and looks for UTF-8 in lines that
 * are to be read as code page 437. CheckEncoding appends to the caller's list, at most one finding
 * a line, and CheckStatus later takes the gravest severity in such a list, whatever its order.
 */
#include "config/finding.h"

#include <algorithm>

namespace kelvo::config {
namespace {

std::string_view SeverityWord(Severity severity) {
  switch (severity) {
    case Severity::kNote:
      return "note";
    case Severity::kWarning:
      return "warning";
    case Severity::kError:
      return "error";
  }
  return "note";
}

// The length of the UTF-8 sequence that starts at `at`, well formed and beyond ASCII; 0
// when none starts there. CP437 text rarely holds one by chance: a lead byte of 0xC2 to
// 0xF4 followed by the right number of bytes 0x80 to 0xBF.
std::size_t Utf8SequenceAt(std::string_view line, std::size_t at) {
  // Without the cast, bytes from 0x80 up would compare as negative where char is signed.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  // Tested before the loop reads ahead: a sequence cut short by the end of the line does not
  // count.
  if (at + length > line.size()) return 0;
  for (std::size_t i = at + 1; i < at + length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string FindingLine(const Finding& finding) {
  std::string line = finding.file;
  if (finding.line > 0) line += ":" + std::to_string(finding.line);
  line += ": ";
  line += SeverityWord(finding.severity);
  line += ": " + finding.text;
  if (!finding.line_text.empty()) line += " | " + finding.line_text;
  return line;
}

int CheckStatus(const std::vector<Finding>& findings) {
  int status = 0;
  for (const Finding& finding : findings) {
    if (finding.severity == Severity::kError) status = 2;
    // The maximum keeps a 2 from an earlier error when a warning follows it.
    if (finding.severity == Severity::kWarning) status = std::max(status, 1);
  }
  return status;
}

void CheckEncoding(std::string_view file, int line_number, std::string_view line, bool utf8,
                   std::vector<Finding>& findings) {
  if (utf8) return;
  if (line_number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
    findings.push_back(
        {Severity::kWarning, std::string(file), line_number,
         "a UTF-8 byte-order mark: its three bytes are read as text (--utf8 reads the "
         "file as UTF-8)",
         std::string(line)});
    // EF BB BF is itself a well-formed three-byte sequence, so without this return the loop below
    // would report the line again.
    return;
  }
  for (std::size_t at = 0; at < line.size(); ++at) {
    // The bytes C3 A9 match as a pair; a lone 0x82 does not, as it cannot lead a sequence.
    if (Utf8SequenceAt(line, at) > 0) {
      findings.push_back({Severity::kWarning, std::string(file), line_number,
                          "text in UTF-8, where code page 437 is read: it shows as other "
                          "characters (--utf8 reads the file as UTF-8)",
                          std::string(line)});
      return;
    }
  }
}

}  // namespace kelvo::config
