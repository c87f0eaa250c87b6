#include "listing/size_field.h"

#include <bit>
#include <cstring>

namespace kelvo::listing {
namespace {

constexpr std::uint64_t kEach(std::uint8_t byte) { return 0x0101010101010101ULL * byte; }
constexpr std::uint64_t kHigh = kEach(0x80);

// 0x80 in every byte of `word` that is zero, 0 in the others (exact, no borrow).
std::uint64_t ZeroBytes(std::uint64_t word) {
  const std::uint64_t low7 = (word & kEach(0x7F)) + kEach(0x7F);
  return ~(low7 | word | kEach(0x7F));
}

// The value of eight digit bytes (0 to 9 each), the first in the lowest byte.
std::uint64_t EightDigits(std::uint64_t digits) {
  digits = digits * 10 + (digits >> 8);  // pairs, in bytes 0, 2, 4, 6
  const std::uint64_t pairs = digits & 0x000000FF000000FFULL;
  const std::uint64_t next = (digits >> 16) & 0x000000FF000000FFULL;
  return (pairs * (100 + (1000000ULL << 32)) + next * (1 + (10000ULL << 32))) >> 32;
}

bool ReadOneByOne(std::string_view field, std::uint64_t* size) {
  std::uint64_t value = 0;
  bool digits = false;
  for (const char c : field) {
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    digits = true;
  }
  *size = value;
  return digits;
}

}  // namespace

bool ReadPlainSizeField(std::string_view field, std::uint64_t* size) {
  if (field.size() != 9) return false;
  if constexpr (std::endian::native != std::endian::little) {
    return ReadOneByOne(field, size);
  } else {
    const char first = field[0];
    const bool first_is_digit = first >= '0' && first <= '9';
    if (!first_is_digit && first != ' ') return false;
    std::uint64_t word;  // columns 14 to 21, column 14 in the lowest byte
    std::memcpy(&word, field.data() + 1, sizeof word);
    const std::uint64_t blanks = ZeroBytes(word ^ kEach(' '));
    const std::uint64_t offsets = word ^ kEach('0');  // a digit becomes its value
    const std::uint64_t low = offsets & kEach(0x0F);
    const std::uint64_t ten_or_more = ((low + kEach(0x06)) & kEach(0x10)) << 3;
    const std::uint64_t digits = ZeroBytes(offsets & kEach(0xF0)) & ~ten_or_more;
    // Every byte a blank or a digit, the blanks in front, and none after a first digit.
    const int leading_blanks = std::countr_zero(digits) / 8;  // 8 when there is no digit
    const std::uint64_t expected = leading_blanks == 8 ? 0 : kHigh << (8 * leading_blanks);
    if ((blanks | digits) != kHigh || digits != expected) return false;
    if (first_is_digit && leading_blanks != 0) return false;
    if (!first_is_digit && leading_blanks == 8) return false;  // no digit at all
    // Blanks read as zeros in front of the number.
    const std::uint64_t value = EightDigits((word | (blanks >> 3)) - kEach('0'));
    *size = (first_is_digit ? static_cast<std::uint64_t>(first - '0') * 100000000 : 0) + value;
    return true;
  }
}

bool SizeFieldIsZero(std::string_view field) {
  for (const char c : field) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    const bool digit = c >= '0' && c <= '9';
    return !digit && c != '+' && c != '-' && c != '.' && c != '&';
  }
  return true;
}

}  // namespace kelvo::listing
