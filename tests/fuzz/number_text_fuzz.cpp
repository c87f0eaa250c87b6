// The number reader, the size field and the number fields over any bytes: NumberFromText
// never gives NaN or -0, the size field's fast reading agrees with the general one, and
// a formatted number is never narrower than its picture.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/number_text.h"
#include "fuzz/fuzz_check.h"
#include "listing/file_line.h"
#include "listing/size_field.h"
#include "output/number_field.h"

using kelvo::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const double value = config::NumberFromText(text);
  Check(!std::isnan(value), "NumberFromText gives no NaN");
  Check(value != 0 || !std::signbit(value), "a zero is +0");
  Check(config::BeginsWithNumber(text) || value == 0, "a text that holds no number reads as 0");
  if (std::fabs(value) <= FLT_MAX) {
    const std::string number_text = config::DirNumberText(static_cast<float>(value));
    Check(!number_text.empty() && number_text.size() <= 3, "DirNumberText has 1 to 3 characters");
  }

  // A line's size field is columns 13 to 21; the fast path must read what the general
  // reading reads.
  const std::string_view field = text.substr(0, 9);
  std::uint64_t plain = 0;
  if (listing::ReadPlainSizeField(field, &plain)) {
    Check(static_cast<double>(plain) == config::NumberFromText(field), "plain size field");
  }
  if (size > 12) {
    const double line_size = listing::FileLineSize(text.substr(0, listing::kFileLineHead));
    const double general = config::NumberFromText(text.substr(12, 9));
    Check(line_size == general || (std::isnan(line_size) && std::isnan(general)),
          "FileLineSize reads columns 13 to 21");
  }

  for (const char* picture : {"###", "###,###", "#,###,###,###"}) {
    const std::string formatted = output::FormatNumberField(value, picture);
    Check(formatted.size() >= std::string_view(picture).size() || formatted[0] == '%',
          "a number field is as wide as its picture unless it overflows");
  }
  return 0;
}
