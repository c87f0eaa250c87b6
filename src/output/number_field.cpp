#include "output/number_field.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::output {
namespace {

// Room for the digits of any double (the largest has 309), and for the text of any finite
// value: its digits, the commas between their groups, and a sign.
constexpr std::size_t kMostDigits = 400;
constexpr std::size_t kLongestText = kMostDigits + kMostDigits / 3 + 1;

// Writes the exact decimal digits of a finite, whole, non-negative double at `out`, which
// holds kMostDigits; returns where they end. No conversion to an integer type is made past 2^64,
// so sums of sizes far beyond it are written digit for digit.
char* WholeDigits(double whole, char* out) {
  // Below 2^64 the number converts to an integer exactly, whose digits are written far
  // sooner: the status row's counts are written for every buffer of a listing.
  constexpr double kBeyondIntegers = 18446744073709551616.0;  // 2^64
  char* const limit = out + kMostDigits;
  return whole < kBeyondIntegers
             ? std::to_chars(out, limit, static_cast<std::uint64_t>(whole)).ptr
             : std::to_chars(out, limit, whole, std::chars_format::fixed, 0).ptr;
}

// Copies `digits` to `out` with "," between groups of three ("1234567" becomes
// "1,234,567"); returns where they end.
char* Grouped(std::string_view digits, char* out) {
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) *out++ = ',';
    *out++ = digits[i];
  }
  return out;
}

// Rounds half away from zero, exactly, with no help from the C library: the libraries of
// some compilers round the largest double below one half (0.49999999999999994) up to 1.
double RoundHalfAwayFromZero(double value) {
  constexpr double kAllWhole = 4503599627370496.0;  // 2^52: every double from here is whole
  if (!(std::fabs(value) < kAllWhole)) return value;
  const double whole = static_cast<double>(static_cast<std::int64_t>(value));  // toward zero
  const double fraction = value - whole;  // exact: both lie within one unit of each other
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}

// Writes the text of a finite value without padding at `out` (kLongestText bytes): "-" and
// the (grouped) digits. Returns its length.
std::size_t FiniteText(double value, bool grouped, char* out) {
  const double rounded = RoundHalfAwayFromZero(value);
  if (rounded == 0) {  // also -0.4, which rounds to -0
    *out = '0';
    return 1;
  }
  char* at = out;
  if (rounded < 0) *at++ = '-';
  if (!grouped) return static_cast<std::size_t>(WholeDigits(std::fabs(rounded), at) - out);
  char digits[kMostDigits];
  const char* const digits_end = WholeDigits(std::fabs(rounded), digits);
  at = Grouped(std::string_view(digits, static_cast<std::size_t>(digits_end - digits)), at);
  return static_cast<std::size_t>(at - out);
}

// The text of a value that is no NaN and no infinity, in `picture`'s field.
std::string FiniteField(std::size_t size, const char* text, std::string_view picture) {
  const std::string_view unpadded(text, size);
  std::string field;
  if (size > picture.size()) {
    field.reserve(size + 1);
    field += '%';
  } else {
    field.assign(picture.size() - size, ' ');
  }
  field += unpadded;
  return field;
}

}  // namespace

// A NaN or an infinity fits no field: it is written as an overflowing value, "%NAN",
// "%INF" or "%-INF", so that the fault stays visible in the output.
std::string FormatNumberField(double value, std::string_view picture) {
  if (std::isnan(value)) return "%NAN";
  if (std::isinf(value)) return value < 0 ? "%-INF" : "%INF";
  char text[kLongestText];
  const std::size_t size = FiniteText(value, picture.find(',') != std::string_view::npos, text);
  return FiniteField(size, text, picture);
}

std::size_t NumberFieldWidth(double value, std::string_view picture) {
  if (std::isnan(value) || std::isinf(value)) return FormatNumberField(value, picture).size();
  char text[kLongestText];
  const std::size_t size = FiniteText(value, picture.find(',') != std::string_view::npos, text);
  return size > picture.size() ? size + 1 : picture.size();
}

}  // namespace kelvo::output
