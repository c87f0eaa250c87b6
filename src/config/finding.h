#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::config {

/// How much a finding of the dry run weighs.
enum class Severity {
  kNote,     ///< information only, such as which colour file is used
  kWarning,  ///< a run goes on, but not as the operator may think
  kError,    ///< a real run would end early here
};

/// One thing the dry run found in a file: where, what, and the line it is about.
struct Finding {
  Severity severity = Severity::kWarning;
  std::string file;       ///< the file, as the configuration or the command line names it
  int line = 0;           ///< counted from 1; 0 for the file as a whole
  std::string text;       ///< what was found, in words
  std::string line_text;  ///< the line as read, shown after the text
};

/// "CONF001.CFG:7: error: text | line text", in the compilers' form; without the line
/// number for a file as a whole, and without the bar for a finding with no line text.
std::string FindingLine(const Finding& finding);

/// The exit status of a dry run: 0 with no finding (notes aside), 1 with warnings only,
/// 2 when a real run would end early.
int CheckStatus(const std::vector<Finding>& findings);

/// The findings about the bytes of a line of a CP437 file: a byte-order mark at the very
/// start of line 1, text in UTF-8 anywhere. Nothing for a clean line, nor for a file read
/// as UTF-8 (`utf8`).
void CheckEncoding(std::string_view file, int line_number, std::string_view line, bool utf8,
                   std::vector<Finding>& findings);

}  // namespace kelvo::config
