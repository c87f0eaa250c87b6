// Colour file lines of any bytes: every setting that the lines settle is "@X" and two
// upper-case hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/colour_lines.h"
#include "fuzz/fuzz_check.h"

using kelvo::fuzz::Check;

namespace {

bool IsColourCode(const std::string& code) {
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  // The size test comes first, so the four indexes stay in range; "@X0F" passes, while "@X0f" and
  // "@X07" with a trailing CR fail.
  return code.size() == 4 && code[0] == '@' && code[1] == 'X' && hex(code[2]) && hex(code[3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  config::ColourLines lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.Apply(text.substr(0, end));
    // "A\n\nB" gives "A", an empty line and "B"; a final newline adds no further line, and a CR
    // stays in its line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  // Empty input skips the loop, so the settings must be well formed even when no line was applied.
  const output::ColourSettings settled = lines.Settle();
  for (const std::string* code :
       {&settled.box_top, &settled.bbs_name, &settled.box_titles, &settled.dir_number,
        &settled.description, &settled.files, &settled.bytes, &settled.box_bottom, &settled.totals,
        &settled.subtotal, &settled.message}) {
    Check(IsColourCode(*code), "a settled colour is @X and two hexadecimal digits");
  }

  std::string code(reinterpret_cast<const char*>(data), size < 8 ? size : 8);
  // The check runs one way: a refused code proves nothing here, even if IsColourCode would accept
  // it.
  if (config::CheckColourCode(code) == 0) Check(IsColourCode(code), "a code that passes is one");
  return 0;
}
