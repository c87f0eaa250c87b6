#include "config/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace kelvo::config {
namespace {

// Walks the text while skipping blanks, tabs and line feeds wherever they stand.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  /// The next character that counts, or '\0' at the end (a NUL byte stops a number anyway).
  char Peek() {
    while (pos_ < text_.size() && IsIgnored(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void Advance() { ++pos_; }

  /// Appends the run of decimal digits that follows to `out`.
  void TakeDigits(std::string& out) {
    while (IsDigit(Peek())) {
      out += Peek();
      Advance();
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

 private:
  static bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }

  std::string_view text_;
  std::size_t pos_ = 0;
};

constexpr std::int64_t kExponentLimit = 1'000'000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// The base named after "&", its letter read: "H" hexadecimal, "O" or nothing octal.
int ReadBase(Scanner& scan) {
  const char letter = scan.Peek();
  if (letter == 'H' || letter == 'h') {
    scan.Advance();
    return 16;
  }
  if (letter == 'O' || letter == 'o') scan.Advance();
  return 8;
}

// The digits after "&" and its base letter. Never negative; a number too large for a double
// becomes infinity (IEEE arithmetic, no undefined behaviour).
double ReadBased(Scanner& scan) {
  const int base = ReadBase(scan);
  double value = 0;
  for (int digit = DigitValue(scan.Peek()); digit < base; digit = DigitValue(scan.Peek())) {
    value = value * base + digit;
    scan.Advance();
  }
  return value;
}

// The exponent after "E" or "D", only when a digit follows its optional sign; 0 otherwise.
// Its size is capped, which changes nothing: beyond the cap every result is 0 or infinity.
std::int64_t ReadExponent(Scanner& scan) {
  const char letter = scan.Peek();
  if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return 0;
  scan.Advance();
  bool negative = false;
  if (scan.Peek() == '+' || scan.Peek() == '-') {
    negative = scan.Peek() == '-';
    scan.Advance();
  }
  std::int64_t exponent = 0;
  while (Scanner::IsDigit(scan.Peek())) {
    exponent = std::min(exponent * 10 + (scan.Peek() - '0'), kExponentLimit);
    scan.Advance();
  }
  return negative ? -exponent : exponent;
}

// The value 0.`digits` x 10^`exponent`, correctly rounded; `digits` begins with a non-zero
// digit. Out of a double's range it is infinity or 0.
double Scaled(const std::string& digits, std::int64_t exponent) {
  if (exponent > 400) return kInfinity;
  if (exponent < -400) return 0;
  const std::string text = "0." + digits + "e" + std::to_string(exponent);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) return exponent > 0 ? kInfinity : 0;
  return value;
}

// Sign, digits, optional fraction and optional exponent; 0 when no digit comes first.
double ReadDecimal(Scanner& scan) {
  bool negative = false;
  if (scan.Peek() == '+' || scan.Peek() == '-') {
    negative = scan.Peek() == '-';
    scan.Advance();
  }
  std::string digits;
  scan.TakeDigits(digits);
  const auto whole_digits = static_cast<std::int64_t>(digits.size());
  if (scan.Peek() == '.') {
    scan.Advance();
    scan.TakeDigits(digits);
  }
  if (digits.empty()) return 0;
  const std::int64_t exponent = ReadExponent(scan);
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  digits.erase(digits.find_last_not_of('0') + 1);
  const std::int64_t point = whole_digits - static_cast<std::int64_t>(first);
  const double magnitude = Scaled(digits.substr(first), point + exponent);
  return negative ? -magnitude : magnitude;
}

// The common case, a plain whole number of at most 15 digits among blanks (a file size):
// read without the general path's strings. False when the text needs the general path.
bool ReadPlainWholeNumber(std::string_view text, double* value) {
  std::uint64_t whole = 0;
  int digits = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (Scanner::IsDigit(c)) {
      if (++digits > 15) return false;
      whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      continue;
    }
    if (digits == 0 || c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd') return false;
    break;
  }
  if (digits == 0) return false;
  *value = static_cast<double>(whole);
  return true;
}

}  // namespace

// A value beyond a double's range reads as infinity (with its sign), one too small as 0;
// zero is always +0.
double NumberFromText(std::string_view text) {
  double value = 0;
  if (ReadPlainWholeNumber(text, &value)) return value;
  Scanner scan(text);
  if (scan.Peek() == '&') {
    scan.Advance();
    value = ReadBased(scan);
  } else {
    value = ReadDecimal(scan);
  }
  return value == 0 ? 0.0 : value;
}

bool BeginsWithNumber(std::string_view text) {
  Scanner scan(text);
  if (scan.Peek() == '&') {
    scan.Advance();
    const int base = ReadBase(scan);
    return DigitValue(scan.Peek()) < base;
  }
  if (scan.Peek() == '+' || scan.Peek() == '-') scan.Advance();
  if (scan.Peek() == '.') scan.Advance();
  return Scanner::IsDigit(scan.Peek());
}

std::string SingleText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  std::string text = buffer;
  // "0.5" is ".5" and "-0.5" "-.5": the digit before the point is dropped when it is 0.
  const std::size_t zero = text[0] == '-' ? 1 : 0;
  if (text.size() > zero + 1 && text[zero] == '0' && text[zero + 1] == '.') text.erase(zero, 1);
  if (text[0] != '-') text.insert(0, 1, ' ');
  return text;
}

std::string DirNumberText(float dir_number) {
  const std::string text = SingleText(dir_number + 1000.0f);
  return text.size() > 3 ? text.substr(text.size() - 3) : text;
}

}  // namespace kelvo::config
