#include "output/number_field.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::output {
namespace {

// The exact decimal digits of a finite, whole, non-negative double. The largest double has
// 309 digits, so the buffer always suffices; no conversion to an integer type is made, so
// sums of sizes far beyond 2^64 are written digit for digit.
std::string WholeDigits(double whole) {
  char buffer[400];
  // Below 2^64 the number converts to an integer exactly, whose digits are written far
  // sooner: the status row's counts are written for every buffer of a listing.
  constexpr double kBeyondIntegers = 18446744073709551616.0;  // 2^64
  const auto result =
      whole < kBeyondIntegers
          ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(whole))
          : std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
  return std::string(buffer, result.ptr);
}

// "1234567" becomes "1,234,567".
std::string Grouped(const std::string& digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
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

// The text of a finite value without padding: "-" and the (grouped) digits.
std::string FiniteText(double value, bool grouped) {
  const double rounded = RoundHalfAwayFromZero(value);
  if (rounded == 0) return "0";  // also -0.4, which rounds to -0
  const std::string digits = WholeDigits(std::fabs(rounded));
  return (rounded < 0 ? "-" : "") + (grouped ? Grouped(digits) : digits);
}

}  // namespace

// A NaN or an infinity fits no field: it is written as an overflowing value, "%NAN",
// "%INF" or "%-INF", so that the fault stays visible in the output.
std::string FormatNumberField(double value, std::string_view picture) {
  if (std::isnan(value)) return "%NAN";
  if (std::isinf(value)) return value < 0 ? "%-INF" : "%INF";
  const bool grouped = picture.find(',') != std::string_view::npos;
  const std::string text = FiniteText(value, grouped);
  if (text.size() > picture.size()) return "%" + text;
  return std::string(picture.size() - text.size(), ' ') + text;
}

}  // namespace kelvo::output
