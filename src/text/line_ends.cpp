#include "text/line_ends.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "text/line_masks.h"

namespace kelvo::text {
namespace {

// The line ends of every block, the LF of a CR LF pair and everything from a Ctrl-Z on
// dropped by mask arithmetic. `Classify` is inlined into each instruction set's copy.
template <Classifier Classify>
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

#if defined(KELVO_LINE_MASKS_X86)

std::size_t MapSse2(const char* data, std::size_t size, bool after_cr, std::uint64_t* map) {
  return MapBlocks<ClassifySse2>(data, size, after_cr, map);
}

KELVO_AVX2_CODE std::size_t MapAvx2(const char* data, std::size_t size, bool after_cr,
                                    std::uint64_t* map) {
  return MapBlocks<ClassifyAvx2>(data, size, after_cr, map);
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
