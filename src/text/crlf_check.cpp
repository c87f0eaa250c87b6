#include "text/crlf_check.h"

#include <string_view>

#include "text/line_ends.h"
#include "text/line_masks.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define KELVO_CRLF_X86 1
#include <immintrin.h>
#endif

namespace kelvo::text {
namespace {

// A file is copied unchanged when each byte is a LF exactly where the byte before it is a
// CR, and no byte is a Ctrl-Z: one pass that compares each byte with the one before.

// One byte against the byte before it: 0 where they keep the file as it is.
inline unsigned Stray(char byte, char before) {
  return static_cast<unsigned>((byte == kLf) != (before == kCr)) |
         static_cast<unsigned>(byte == kEndOfFile);
}

// Written so that the compiler can make a vector loop of it where Kelvo has none of its own.
bool ScanPlain(const char* data, std::size_t size, char before) {
  if (size == 0) return true;
  unsigned bad = Stray(data[0], before);
  for (std::size_t i = 1; i < size; ++i) bad |= Stray(data[i], data[i - 1]);
  return bad == 0;
}

#if defined(KELVO_CRLF_X86)

// The vector loops read each block twice, once as it is and once a byte earlier, so that
// the byte before each byte lies at the same place: no shuffling across lanes. The first
// byte, whose byte before lies in the last piece, and a short tail are left to the
// narrower loops.

bool ScanSse2(const char* data, std::size_t size, char before) {
  if (size == 0) return true;
  if (!ScanPlain(data, 1, before)) return false;
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i eof = _mm_set1_epi8(kEndOfFile);
  const auto look = [&](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i earlier = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
    return _mm_or_si128(_mm_xor_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(earlier, cr)),
                        _mm_cmpeq_epi8(bytes, eof));
  };
  // Four steps a round, each its own chain, so that they overlap.
  __m128i bad = _mm_setzero_si128();
  std::size_t at = 1;
  for (; size - at >= 64; at += 64) {
    bad = _mm_or_si128(bad, _mm_or_si128(_mm_or_si128(look(data + at), look(data + at + 16)),
                                         _mm_or_si128(look(data + at + 32), look(data + at + 48))));
  }
  for (; size - at >= 16; at += 16) bad = _mm_or_si128(bad, look(data + at));
  return _mm_movemask_epi8(bad) == 0 && ScanPlain(data + at, size - at, data[at - 1]);
}

__attribute__((target("avx2"))) bool ScanAvx2(const char* data, std::size_t size, char before) {
  if (size == 0) return true;
  if (!ScanPlain(data, 1, before)) return false;
  const __m256i cr = _mm256_set1_epi8(kCr);
  const __m256i lf = _mm256_set1_epi8(kLf);
  const __m256i eof = _mm256_set1_epi8(kEndOfFile);
  const auto look = [&](const char* at) __attribute__((target("avx2"))) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i earlier = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
    return _mm256_or_si256(
        _mm256_xor_si256(_mm256_cmpeq_epi8(bytes, lf), _mm256_cmpeq_epi8(earlier, cr)),
        _mm256_cmpeq_epi8(bytes, eof));
  };
  __m256i bad = _mm256_setzero_si256();
  std::size_t at = 1;
  for (; size - at >= 64; at += 64) {
    bad = _mm256_or_si256(bad, _mm256_or_si256(look(data + at), look(data + at + 32)));
  }
  const bool clean = _mm256_testz_si256(bad, bad);
  // The upper halves of the vector registers are cleared before any code without AVX runs
  // (the tail's, and whatever runs after): left set, they slow every such instruction on
  // some processors, and the compiler does not clear them before a jump to another function.
  _mm256_zeroupper();
  return clean && ScanSse2(data + at, size - at, data[at - 1]);
}

#endif

using Scan = bool (*)(const char* data, std::size_t size, char before);

Scan Choose([[maybe_unused]] std::string_view kind) {
#if defined(KELVO_CRLF_X86)
  if (kind == "avx2" && HasAvx2Code()) return ScanAvx2;
  if (kind == "avx2" || kind == "sse2") return ScanSse2;
#endif
  return ScanPlain;
}

}  // namespace

CrLfCheck::CrLfCheck() : CrLfCheck("avx2") {}

CrLfCheck::CrLfCheck(const char* kind) : scan_(Choose(kind)) {}

void CrLfCheck::Feed(const char* data, std::size_t size) {
  if (spoilt_ || size == 0) return;
  spoilt_ = !scan_(data, size, last_);
  last_ = data[size - 1];
}

}  // namespace kelvo::text
