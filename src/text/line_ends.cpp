#include "text/line_ends.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "text/line_masks.h"

namespace kelvo::text {
namespace {

// The line ends of a block whose CRs are `cr` and LFs `lf`: every CR, and every LF but one
// after a CR (`cr_before` set where the byte before the block is one).
inline std::uint64_t LineEndsOf(std::uint64_t cr, std::uint64_t lf, std::uint64_t cr_before) {
  return cr | (lf & ~((cr << 1) | cr_before));
}

// The line ends of every block, the LF of a CR LF pair and everything from a Ctrl-Z on
// dropped by mask arithmetic. `Classify` is inlined into each instruction set's copy.
template <Classifier Classify>
inline std::size_t MapBlocks(const char* data, std::size_t size, bool after_cr,
                             std::uint64_t* map) {
  std::uint64_t carry = after_cr ? 1 : 0;  // the byte before the block is a CR
  const std::size_t words = LineMapWords(size);
  // Maps word `w` from its bytes; false at a Ctrl-Z, after which nothing is marked.
  const auto mark = [&](std::size_t w, const BlockBytes& bytes) {
    const std::uint64_t ends = LineEndsOf(bytes.cr, bytes.lf, carry);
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

#if defined(KELVO_LINE_MASKS_X86)

std::size_t MapSse2(const char* data, std::size_t size, bool after_cr, std::uint64_t* map) {
  return MapBlocks<ClassifySse2>(data, size, after_cr, map);
}

// Two blocks at a time while neither holds a Ctrl-Z (one test for both, and half the
// loop's steps); from a pair that holds one, and for the last block or two, as MapBlocks.
KELVO_AVX2_CODE std::size_t MapAvx2(const char* data, std::size_t size, bool after_cr,
                                    std::uint64_t* map) {
  const __m256i cr = _mm256_set1_epi8(kCr);
  const __m256i lf = _mm256_set1_epi8(kLf);
  const __m256i eof = _mm256_set1_epi8(kEndOfFile);
  std::uint64_t carry = after_cr ? 1 : 0;  // the byte before the block is a CR
  const std::size_t pairs = size / (2 * kBytesPerWord);
  std::size_t w = 0;
  for (std::size_t pair = 0; pair < pairs; ++pair, w += 2) {
    const auto* block = reinterpret_cast<const __m256i*>(data + w * kBytesPerWord);
    const __m256i v0 = _mm256_loadu_si256(block), v1 = _mm256_loadu_si256(block + 1);
    const __m256i v2 = _mm256_loadu_si256(block + 2), v3 = _mm256_loadu_si256(block + 3);
    const __m256i any_eof =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v0, eof), _mm256_cmpeq_epi8(v1, eof)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(v2, eof), _mm256_cmpeq_epi8(v3, eof)));
    if (!_mm256_testz_si256(any_eof, any_eof)) break;
    const std::uint64_t cr0 = BytesMaskAvx2(v0, v1, cr), cr1 = BytesMaskAvx2(v2, v3, cr);
    map[w] = LineEndsOf(cr0, BytesMaskAvx2(v0, v1, lf), carry);
    map[w + 1] = LineEndsOf(cr1, BytesMaskAvx2(v2, v3, lf), cr0 >> 63);
    carry = cr1 >> 63;
  }
  const std::size_t done = w * kBytesPerWord;
  if (done == size) return size;
  return done + MapBlocks<ClassifyAvx2>(data + done, size - done, carry != 0, map + w);
}

#endif

#if defined(KELVO_LINE_MASKS_NEON)

std::size_t MapNeon(const char* data, std::size_t size, bool after_cr, std::uint64_t* map) {
  return MapBlocks<ClassifyNeon>(data, size, after_cr, map);
}

#endif

using MapFunction = std::size_t (*)(const char*, std::size_t, bool, std::uint64_t*);

// The fastest kind at or below `kind` that this processor has.
MapFunction Choose([[maybe_unused]] std::string_view kind) {
#if defined(KELVO_LINE_MASKS_NEON)
  if (kind == "neon") return MapNeon;
#endif
#if defined(KELVO_LINE_MASKS_X86)
  if (kind == "avx2" && HasAvx2Code()) return MapAvx2;
  if (kind == "avx2" || kind == "sse2") return MapSse2;
#endif
  return MapPlain;
}

MapFunction Chosen() {
  static const MapFunction chosen = Choose(kFastestLineMasks);
  return chosen;
}

}  // namespace

std::size_t MapLineEnds(const char* data, std::size_t size, bool after_cr, std::uint64_t* map) {
  return Chosen()(data, size, after_cr, map);
}

const char* LineEndScanKind() {
#if defined(KELVO_LINE_MASKS_NEON)
  if (Chosen() == MapNeon) return "neon";
#endif
#if defined(KELVO_LINE_MASKS_X86)
  if (Chosen() == MapAvx2) return "avx2";
  if (Chosen() == MapSse2) return "sse2";
#endif
  return "plain";
}

LineEndMapper LineEndMapperFor(const char* kind) { return Choose(kind); }

std::size_t MapLineEndsWith(const char* kind, const char* data, std::size_t size, bool after_cr,
                            std::uint64_t* map) {
  return Choose(kind)(data, size, after_cr, map);
}

}  // namespace kelvo::text
