/*
 * Prepares configuration text for the run, which converts it only when the UTF-8 choice is on.
 */
#include "run/config_text.h"

#include <optional>

#include "config/config_checks.h"
#include "config/finding.h"
#include "console/display.h"
#include "text/utf8_to_cp437.h"

namespace kelvo::run {

std::string ConfigText(Run& run, std::string_view file, int line, std::string_view bytes) {
  if (!run.choices.utf8) return std::string(bytes);
  // The finding is only reported: the conversion below goes ahead either way.
  if (const std::optional<config::Finding> finding =
          config::UnmappedFinding(config::LineAt{file, line, bytes, true}, bytes)) {
    run.display.Log(config::FindingLine(*finding));
  }
  return text::Utf8ToCp437(bytes).text;
}

std::string_view FirstLine(const Run& run, std::string_view bytes) {
  // The result can point into the caller's line, which must outlive it.
  return run.choices.utf8 ? text::WithoutByteOrderMark(bytes) : bytes;
}

}  // namespace kelvo::run
