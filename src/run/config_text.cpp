#include "run/config_text.h"

#include "console/display.h"
#include "output/log_lines.h"
#include "text/utf8_to_cp437.h"

namespace kelvo::run {

std::string ConfigText(Run& run, std::string_view file, int line, std::string_view bytes) {
  if (!run.choices.utf8) return std::string(bytes);
  text::Cp437Text converted = text::Utf8ToCp437(bytes);
  if (converted.unmapped > 0) {
    run.display.Log(output::LogFileLine(
        file, line,
        output::CountOf(static_cast<double>(converted.unmapped), "character", "characters") +
            " written as \"?\", for want of a code page 437 one: " + converted.unmapped_names));
  }
  return std::move(converted.text);
}

std::string_view FirstLine(const Run& run, std::string_view bytes) {
  return run.choices.utf8 ? text::WithoutByteOrderMark(bytes) : bytes;
}

}  // namespace kelvo::run
