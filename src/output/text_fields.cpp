/*
 * Both functions cut first and then fill with blanks, so the result is exactly `width` bytes long.
 */
#include "output/text_fields.h"

#include <string>
#include <string_view>

namespace kelvo::output {

std::string PadOrCut(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string Centre(std::string_view text, std::size_t width) {
  const std::string_view cut = text.substr(0, width);
  // Cutting first keeps this unsigned subtraction from wrapping; 3 characters in 8 get 2 blanks
  // before and 3 behind.
  const std::size_t front = (width - cut.size()) / 2;
  std::string field(front, ' ');
  field += cut;
  field.resize(width, ' ');
  return field;
}

}  // namespace kelvo::output
