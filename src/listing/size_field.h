#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelvo::listing {

/// Reads a size field of exactly nine characters written as listings write it: blanks,
/// then at least one digit up to its end. False when the field has any other form, which
/// then takes the general reading of a number. Eight of the nine bytes are looked at
/// together, without a branch per character. Inline: it runs once a listing line.
inline bool ReadPlainSizeField(std::string_view field, std::uint64_t* size);

/// ReadPlainSizeField one byte at a time, for processors that store the high byte first.
bool ReadPlainSizeFieldByBytes(std::string_view field, std::uint64_t* size);

/// True when a size field reads as 0 without being read: its first byte that is not a
/// blank, tab or line feed (if any) cannot begin a number, being no digit, sign, point
/// or "&". The cheap test before the general reading of a field that is not plain.
bool SizeFieldIsZero(std::string_view field);

namespace size_field_detail {

constexpr std::uint64_t Each(std::uint8_t byte) { return 0x0101010101010101ULL * byte; }
constexpr std::uint64_t kHigh = Each(0x80);

// 0x80 in every byte of `word` that is zero, 0 in the others (exact, no borrow).
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  const std::uint64_t low7 = (word & Each(0x7F)) + Each(0x7F);
  return ~(low7 | word | Each(0x7F));
}

// The value of eight digit bytes (0 to 9 each), the first in the lowest byte.
constexpr std::uint64_t EightDigits(std::uint64_t digits) {
  digits = digits * 10 + (digits >> 8);  // pairs, in bytes 0, 2, 4, 6
  const std::uint64_t pairs = digits & 0x000000FF000000FFULL;
  const std::uint64_t next = (digits >> 16) & 0x000000FF000000FFULL;
  return (pairs * (100 + (1000000ULL << 32)) + next * (1 + (10000ULL << 32))) >> 32;
}

}  // namespace size_field_detail

inline bool ReadPlainSizeField(std::string_view field, std::uint64_t* size) {
  using namespace size_field_detail;
  if (field.size() != 9) return false;
  if constexpr (std::endian::native != std::endian::little) {
    return ReadPlainSizeFieldByBytes(field, size);
  } else {
    std::uint64_t word;  // columns 14 to 21, column 14 in the lowest byte
    std::memcpy(&word, field.data() + 1, sizeof word);
    const std::uint64_t values = word ^ Each('0');  // a digit becomes its value
    // 0x80 in each byte that is no digit (10 or more once its high bit is set aside).
    const std::uint64_t others = (((values & Each(0x7F)) + Each(0x76)) | values) & kHigh;
    const std::uint64_t blanks = ZeroBytes(word ^ Each(' '));
    // Blanks become zeros in front of the number.
    const std::uint64_t value = EightDigits(values & ~(blanks >> 3));
    const char first = field[0];
    if (first == ' ') {
      // Every byte a digit or a blank, the blanks in front, and at least one digit.
      const bool blanks_in_front = (blanks & ~(blanks << 8)) <= 0x80;
      if (others != blanks || !blanks_in_front || blanks == kHigh) return false;
      *size = value;
      return true;
    }
    if (first < '0' || first > '9' || others != 0) return false;
    *size = static_cast<std::uint64_t>(first - '0') * 100000000 + value;
    return true;
  }
}

}  // namespace kelvo::listing
