#include "text/line_ends.h"

#include <bit>
#include <cstring>
#include <string_view>

// The processor's vector instructions: SSE2 is part of every x86-64 processor, AVX2 is
// chosen at run time where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define KELVO_LINE_ENDS_X86 1
#include <immintrin.h>
#endif

namespace kelvo::text {
namespace {

// The CR, LF and Ctrl-Z bytes of one 64-byte block, one bit a byte.
struct BlockBytes {
  std::uint64_t cr, lf, eof;
};

BlockBytes ClassifyPlain(const char* block) {
  BlockBytes bytes{0, 0, 0};
  for (std::size_t i = 0; i < kBytesPerWord; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    bytes.cr |= block[i] == kCr ? bit : 0;
    bytes.lf |= block[i] == kLf ? bit : 0;
    bytes.eof |= block[i] == kEndOfFile ? bit : 0;
  }
  return bytes;
}

// The line ends of every block, the LF of a CR LF pair and everything from a Ctrl-Z on
// dropped by mask arithmetic. `Classify` is inlined into each instruction set's copy.
template <BlockBytes (*Classify)(const char*)>
inline std::size_t MapBlocks(const char* data, std::size_t size, bool after_cr,
                             std::uint64_t* map) {
  std::uint64_t carry = after_cr ? 1 : 0;  // the byte before the block is a CR
  const std::size_t words = LineMapWords(size);
  // Maps word `w` from its bytes; false at a Ctrl-Z, after which nothing is marked.
  const auto mark = [&](std::size_t w, const BlockBytes& bytes) {
    const std::uint64_t ends = bytes.cr | (bytes.lf & ~((bytes.cr << 1) | carry));
    carry = bytes.cr >> 63;
    if (bytes.eof == 0) {
      map[w] = ends;
      return true;
    }
    map[w] = ends & ((bytes.eof & (~bytes.eof + 1)) - 1);  // the bits below the first Ctrl-Z
    for (std::size_t rest = w + 1; rest < words; ++rest) map[rest] = 0;
    return false;
  };
  const std::size_t whole = size / kBytesPerWord;
  for (std::size_t w = 0; w < whole; ++w) {
    const BlockBytes bytes = Classify(data + w * kBytesPerWord);
    if (!mark(w, bytes)) return w * kBytesPerWord + std::countr_zero(bytes.eof);
  }
  if (whole < words) {
    // The last, short block: read from a copy padded with bytes that end nothing.
    char tail[kBytesPerWord] = {};
    std::memcpy(tail, data + whole * kBytesPerWord, size - whole * kBytesPerWord);
    const BlockBytes bytes = Classify(tail);
    if (!mark(whole, bytes)) return whole * kBytesPerWord + std::countr_zero(bytes.eof);
  }
  return size;
}

std::size_t MapPlain(const char* data, std::size_t size, bool after_cr, std::uint64_t* map) {
  return MapBlocks<ClassifyPlain>(data, size, after_cr, map);
}

#if defined(KELVO_LINE_ENDS_X86)

// Sixteen bytes at a time; the Ctrl-Z test is one look a block, as Ctrl-Z is rare.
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

std::size_t MapSse2(const char* data, std::size_t size, bool after_cr, std::uint64_t* map) {
  return MapBlocks<ClassifySse2>(data, size, after_cr, map);
}

__attribute__((target("avx2"))) inline BlockBytes ClassifyAvx2(const char* block) {
  const __m256i cr = _mm256_set1_epi8(kCr);
  const __m256i lf = _mm256_set1_epi8(kLf);
  const __m256i eof = _mm256_set1_epi8(kEndOfFile);
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block) + 1);
  const auto mask = [](__m256i v, __m256i byte) __attribute__((target("avx2"))) {
    return std::uint64_t{
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, byte)))};
  };
  BlockBytes bytes{mask(low, cr) | mask(high, cr) << 32, mask(low, lf) | mask(high, lf) << 32, 0};
  const __m256i any_eof =
      _mm256_or_si256(_mm256_cmpeq_epi8(low, eof), _mm256_cmpeq_epi8(high, eof));
  if (!_mm256_testz_si256(any_eof, any_eof)) bytes.eof = mask(low, eof) | mask(high, eof) << 32;
  return bytes;
}

__attribute__((target("avx2"), flatten)) std::size_t MapAvx2(const char* data, std::size_t size,
                                                             bool after_cr, std::uint64_t* map) {
  return MapBlocks<ClassifyAvx2>(data, size, after_cr, map);
}

bool HasAvx2() { return __builtin_cpu_supports("avx2"); }

#endif

using MapFunction = std::size_t (*)(const char*, std::size_t, bool, std::uint64_t*);

// The fastest kind at or below `kind` that this processor has.
MapFunction Choose(std::string_view kind) {
#if defined(KELVO_LINE_ENDS_X86)
  if (kind == "avx2" && HasAvx2()) return MapAvx2;
  if (kind == "avx2" || kind == "sse2") return MapSse2;
#endif
  return MapPlain;
}

MapFunction Chosen() {
  static const MapFunction chosen = Choose("avx2");
  return chosen;
}

}  // namespace

std::size_t MapLineEnds(const char* data, std::size_t size, bool after_cr, std::uint64_t* map) {
  return Chosen()(data, size, after_cr, map);
}

const char* LineEndScanKind() {
#if defined(KELVO_LINE_ENDS_X86)
  if (Chosen() == MapAvx2) return "avx2";
  if (Chosen() == MapSse2) return "sse2";
#endif
  return "plain";
}

std::size_t MapLineEndsWith(const char* kind, const char* data, std::size_t size, bool after_cr,
                            std::uint64_t* map) {
  return Choose(kind)(data, size, after_cr, map);
}

}  // namespace kelvo::text
