#pragma once

#include <cstdint>
#include <string_view>

// The processor's vector instructions where it has them (every x86-64 processor has SSE2).
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace kelvo::listing {

/// Reads a size field of exactly nine characters written as listings write it: blanks,
/// then at least one digit up to its end. False when the field has any other form, which
/// then takes the general reading of a number. Eight of the nine bytes are looked at
/// together in a vector where the processor has SSE2, without a branch per character.
/// Inline: it runs once a listing line.
inline bool ReadPlainSizeField(std::string_view field, std::uint64_t* size);

/// ReadPlainSizeField one byte at a time, for processors without SSE2.
bool ReadPlainSizeFieldByBytes(std::string_view field, std::uint64_t* size);

/// True when a size field reads as 0 without being read: its first byte that is not a
/// blank, tab or line feed (if any) cannot begin a number, being no digit, sign, point
/// or "&". The cheap test before the general reading of a field that is not plain.
bool SizeFieldIsZero(std::string_view field);

namespace size_field_detail {

#if defined(__SSE2__)
// Columns 13 to 21 at `field`: column 13 on its own, the eight after it side by side in a
// vector, their kinds as masks of eight bits (column 14 in bit 0).
inline bool ReadPlainSizeFieldSse2(const char* field, std::uint64_t* size) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(field + 1));
  const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  // A digit's value is at most 9 when its byte is taken as unsigned.
  const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
  const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(is_digit)) & 0xFF;
  const unsigned blanks =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))) & 0xFF;
  const char first = field[0];
  std::uint64_t high = 0;
  if (first == ' ') {
    // Every byte a digit or a blank, the blanks in front, and at least one digit.
    if ((digits | blanks) != 0xFF || (blanks & (blanks + 1)) != 0 || digits == 0) return false;
  } else {
    if (first < '0' || first > '9' || digits != 0xFF) return false;
    high = static_cast<std::uint64_t>(first - '0') * 100000000;
  }
  // Blanks read as zeros in front of the number; then pairs, fours, and the eight.
  const __m128i zero = _mm_setzero_si128();
  __m128i number = _mm_unpacklo_epi8(_mm_and_si128(values, is_digit), zero);
  number = _mm_madd_epi16(number, _mm_set_epi16(1, 10, 1, 10, 1, 10, 1, 10));
  number = _mm_packs_epi32(number, number);
  number = _mm_madd_epi16(number, _mm_set_epi16(1, 100, 1, 100, 1, 100, 1, 100));
  const auto upper = static_cast<std::uint64_t>(_mm_cvtsi128_si32(number));
  const auto lower = static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(number, 4)));
  *size = high + upper * 10000 + lower;
  return true;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// A size from column 13 (low half) and columns 14 to 21 (high half) as numbers.
inline std::uint64_t SizeOfHalves(std::uint64_t halves) {
  return (halves & 0xFFFFFFFF) * 100000000 + (halves >> 32);
}

/// ReadPlainSizeField of the field in columns 13 to 21 of `line`, which has at least 21
/// bytes, without a branch: the kind of the field is returned, and `*size` is set whatever
/// it is. One load of columns 6 to 21, the number put together by pairs, fours and eights
/// (pmaddubsw and pmaddwd). Only for code compiled for AVX2 (SSSE3 and SSE4.1 with it).
__attribute__((target("avx2"))) inline bool ReadPlainSizeFieldOfLine(const char* line,
                                                                     std::uint64_t* size) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 5));
  const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
  // The field's nine bytes, lanes 7 to 15: column 13 in bit 0, column 21 in bit 8.
  const auto digits = static_cast<unsigned>(_mm_movemask_epi8(is_digit)) >> 7;
  const auto blanks =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))) >> 7;
  // Blanks, then one run of digits up to column 21.
  const bool plain = ((digits | blanks) == 0x1FF) & (digits + (digits & (0U - digits)) == 0x200);
  // The bytes before column 13 are multiplied by 0.
  const __m128i digit_values = _mm_and_si128(values, is_digit);
  const __m128i pairs = _mm_maddubs_epi16(
      digit_values, _mm_set_epi8(1, 10, 1, 10, 1, 10, 1, 10, 1, 0, 0, 0, 0, 0, 0, 0));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set_epi16(1, 100, 1, 100, 1, 100, 1, 100));
  const __m128i eights = _mm_madd_epi16(_mm_packus_epi32(fours, fours),
                                        _mm_set_epi16(1, 10000, 1, 10000, 1, 10000, 1, 10000));
  // Column 13 alone in the low half, columns 14 to 21 in the high one.
  *size = SizeOfHalves(static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights)));
  return plain;
}

/// The size fields of two lines read at once, as ReadPlainSizeFieldOfLine reads one, a line
/// in each half of a 256-bit vector: each half's column 13 and columns 14 to 21 as numbers
/// (the low two of its 32-bit lanes), and `*plain` set when both fields are plain. The kinds
/// of both fields are taken from one mask of 32 bits: a field is plain when each of its
/// bytes is a digit or a blank, its last is a digit, and no blank follows a digit.
__attribute__((target("avx2"))) inline __m256i ReadTwoFieldsOfLines(const char* first,
                                                                    const char* second,
                                                                    bool* plain) {
  const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(second + 5),
                                            reinterpret_cast<const __m128i*>(first + 5));
  const __m256i values = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
  const __m256i is_digit = _mm256_cmpeq_epi8(_mm256_min_epu8(values, _mm256_set1_epi8(9)), values);
  const auto digits = static_cast<std::uint32_t>(_mm256_movemask_epi8(is_digit));
  const auto blanks = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' '))));
  // Bits 7 to 15 of each half are the field, column 13 to 21; bit 15 its last byte.
  constexpr std::uint32_t kField = 0xFF80FF80, kAfterFirst = 0xFF00FF00, kLast = 0x80008000;
  *plain = (~digits & ((kField & ~blanks) | kLast | ((digits << 1) & kAfterFirst))) == 0;
  const __m256i digit_values = _mm256_and_si256(values, is_digit);
  const __m256i pairs = _mm256_maddubs_epi16(
      digit_values, _mm256_set_epi8(1, 10, 1, 10, 1, 10, 1, 10, 1, 0, 0, 0, 0, 0, 0, 0, 1, 10, 1,
                                    10, 1, 10, 1, 10, 1, 0, 0, 0, 0, 0, 0, 0));
  const __m256i fours = _mm256_madd_epi16(
      pairs, _mm256_set_epi16(1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100, 1, 100));
  return _mm256_madd_epi16(_mm256_packus_epi32(fours, fours),
                           _mm256_set_epi16(1, 10000, 1, 10000, 1, 10000, 1, 10000, 1, 10000, 1,
                                            10000, 1, 10000, 1, 10000));
}

/// ReadTwoFieldsOfLines: whether both fields are plain, and each size when they are.
__attribute__((target("avx2"))) inline bool ReadPlainSizeFieldsOfTwoLinesApart(
    const char* first, const char* second, std::uint64_t* first_size, std::uint64_t* second_size) {
  bool plain = false;
  const __m256i numbers = ReadTwoFieldsOfLines(first, second, &plain);
  *first_size = SizeOfHalves(static_cast<std::uint64_t>(_mm256_extract_epi64(numbers, 0)));
  *second_size = SizeOfHalves(static_cast<std::uint64_t>(_mm256_extract_epi64(numbers, 2)));
  return plain;
}
#endif

}  // namespace size_field_detail

inline bool ReadPlainSizeField(std::string_view field, std::uint64_t* size) {
  if (field.size() != 9) return false;
#if defined(__SSE2__)
  return size_field_detail::ReadPlainSizeFieldSse2(field.data(), size);
#else
  return ReadPlainSizeFieldByBytes(field, size);
#endif
}

}  // namespace kelvo::listing
