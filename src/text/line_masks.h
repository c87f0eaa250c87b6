#pragma once

#include <cstddef>
#include <cstdint>

#include "text/line_ends.h"

// The processor's vector instructions: SSE2 is part of every x86-64 processor, AVX2 is
// chosen at run time where the processor has it, and NEON on 64-bit ARM where CMake chose
// it (line_masks_neon.h). This header is the one place that knows them: a loop over a
// buffer takes one of the classifiers below as a template argument, and each instruction
// set's copy of the loop is made where the classifier is inlined.
#if defined(__x86_64__) && defined(__GNUC__)
#define KELVO_LINE_MASKS_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace kelvo::text {

/// The CR, LF and Ctrl-Z bytes of one 64-byte block, one bit a byte (byte i in bit i).
struct BlockBytes {
  std::uint64_t cr, lf, eof;
};

/// A classifier of the 64 bytes at `block`.
using Classifier = BlockBytes (*)(const char* block);

/// One byte at a time: for processors without vector instructions that Kelvo knows.
inline BlockBytes ClassifyPlain(const char* block) {
  BlockBytes bytes{0, 0, 0};
  for (std::size_t i = 0; i < kBytesPerWord; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    bytes.cr |= block[i] == kCr ? bit : 0;
    bytes.lf |= block[i] == kLf ? bit : 0;
    bytes.eof |= block[i] == kEndOfFile ? bit : 0;
  }
  return bytes;
}

/// A marker of the words of a line map that may hold an empty line.
using NearEndMarker = void (*)(const std::uint64_t* map, std::size_t words, std::uint64_t* near);

/// Whether a word of line ends `ends`, after the word `before`, has a line end one or two
/// bytes after the end before it.
constexpr bool HasNearEnds(std::uint64_t ends, std::uint64_t before) {
  return (ends & ((ends << 1) | (ends << 2) | (before >> 63) | (before >> 62))) != 0;
}

/// Sets bit w % 64 of near[w / 64] for each of the `words` words w of `map` that has a line
/// end one or two bytes after the end before it (map[-1] is the word before the first), and
/// clears the others, up to the end of near's last word.
inline void MarkNearEndsPlain(const std::uint64_t* map, std::size_t words, std::uint64_t* near) {
  const std::uint64_t* const before = map - 1;  // the word before each
  for (std::size_t first = 0; first < words; first += 64) {
    const std::size_t last = first + 64 < words ? first + 64 : words;
    std::uint64_t marks = 0;
    for (std::size_t w = first; w < last; ++w) {
      marks |= std::uint64_t{HasNearEnds(map[w], before[w])} << (w % 64);
    }
    near[first / 64] = marks;
  }
}

#if defined(KELVO_LINE_MASKS_X86)

/// Sixteen bytes at a time; the Ctrl-Z test is one look a block, as Ctrl-Z is rare.
inline BlockBytes ClassifySse2(const char* block) {
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i eof = _mm_set1_epi8(kEndOfFile);
  __m128i v[4];
  for (int i = 0; i < 4; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block) + i);
  BlockBytes bytes{0, 0, 0};
  __m128i any_eof = _mm_setzero_si128();
  for (int i = 0; i < 4; ++i) {
    const auto shift = static_cast<unsigned>(16 * i);
    bytes.cr |=
        std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], cr)))}
        << shift;
    bytes.lf |=
        std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], lf)))}
        << shift;
    any_eof = _mm_or_si128(any_eof, _mm_cmpeq_epi8(v[i], eof));
  }
  if (_mm_movemask_epi8(any_eof) != 0) {
    for (int i = 0; i < 4; ++i) {
      bytes.eof |=
          std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], eof)))}
          << static_cast<unsigned>(16 * i);
    }
  }
  return bytes;
}

/// The bytes of the 64 in `low` and `high` (low first) that are `byte`, one bit a byte.
/// Only for code compiled for AVX2.
__attribute__((target("avx2"))) inline std::uint64_t BytesMaskAvx2(__m256i low, __m256i high,
                                                                   __m256i byte) {
  const auto half = [](__m256i v, __m256i b) __attribute__((target("avx2"))) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, b)))};
  };
  return half(low, byte) | half(high, byte) << 32;
}

/// Thirty-two bytes at a time. Only for code compiled for AVX2 (`KELVO_AVX2_CODE`).
__attribute__((target("avx2"))) inline BlockBytes ClassifyAvx2(const char* block) {
  const __m256i cr = _mm256_set1_epi8(kCr);
  const __m256i lf = _mm256_set1_epi8(kLf);
  const __m256i eof = _mm256_set1_epi8(kEndOfFile);
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block) + 1);
  BlockBytes bytes{BytesMaskAvx2(low, high, cr), BytesMaskAvx2(low, high, lf), 0};
  const __m256i any_eof =
      _mm256_or_si256(_mm256_cmpeq_epi8(low, eof), _mm256_cmpeq_epi8(high, eof));
  if (!_mm256_testz_si256(any_eof, any_eof)) bytes.eof = BytesMaskAvx2(low, high, eof);
  return bytes;
}

/// MarkNearEndsPlain four words at a time, each 64 words' marks kept in a register until
/// they are stored. Only for code compiled for AVX2.
__attribute__((target("avx2"))) inline void MarkNearEndsAvx2(const std::uint64_t* map,
                                                             std::size_t words,
                                                             std::uint64_t* near) {
  const std::uint64_t* const before = map - 1;  // the word before each
  const __m256i zero = _mm256_setzero_si256();
  for (std::size_t first = 0; first < words; first += 64) {
    const std::size_t last = first + 64 < words ? first + 64 : words;
    std::uint64_t marks = 0;
    std::size_t w = first;
    for (; w + 4 <= last; w += 4) {
      const __m256i ends = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + w));
      const __m256i ends_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before + w));
      const __m256i near_bits = _mm256_or_si256(
          _mm256_or_si256(_mm256_slli_epi64(ends, 1), _mm256_slli_epi64(ends, 2)),
          _mm256_or_si256(_mm256_srli_epi64(ends_before, 63), _mm256_srli_epi64(ends_before, 62)));
      const __m256i none = _mm256_cmpeq_epi64(_mm256_and_si256(ends, near_bits), zero);
      const auto found =
          static_cast<unsigned>(~_mm256_movemask_pd(_mm256_castsi256_pd(none))) & 15u;
      marks |= std::uint64_t{found} << (w % 64);
    }
    for (; w < last; ++w) {
      marks |= std::uint64_t{HasNearEnds(map[w], before[w])} << (w % 64);
    }
    near[first / 64] = marks;
  }
}

/// The attributes of a function that inlines ClassifyAvx2, with the bit instructions of
/// the same processors (tzcnt, blsr, popcnt).
#define KELVO_AVX2_CODE __attribute__((target("avx2,bmi,bmi2,popcnt"), flatten))

/// True when the processor runs KELVO_AVX2_CODE: it has AVX2, BMI1, BMI2 and POPCNT, and
/// the system saves the AVX registers. Asked of the processor itself, once: the compiler's
/// own test looks at every feature at the start of the process, and each question traps
/// to the hypervisor in a virtual machine (about 4 us each here).
inline bool HasAvx2Code() {
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) < 7 || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0 || (ecx & bit_POPCNT) == 0) {
      return false;
    }
    // The SSE and AVX register states, as the system enables them (XCR0 bits 1 and 2).
    unsigned xcr0 = 0, xcr0_high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    if ((xcr0 & 6) != 6) return false;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return (ebx & bit_AVX2) != 0 && (ebx & bit_BMI) != 0 && (ebx & bit_BMI2) != 0;
  }();
  return has;
}

#endif

/// The kind of the fastest classifier this build has for every processor it runs on:
/// "neon" where CMake chose it, else "avx2" (which falls back to what the processor has).
#if defined(KELVO_LINE_MASKS_NEON)
inline constexpr const char* kFastestLineMasks = "neon";
#else
inline constexpr const char* kFastestLineMasks = "avx2";
#endif

}  // namespace kelvo::text

#if defined(KELVO_LINE_MASKS_NEON)
#include "text/line_masks_neon.h"
#endif
