#pragma once

// The block classifier of 64-bit ARM, whose every processor has NEON (Advanced SIMD).
// Included by line_masks.h only where CMake chose it (KELVO_LINE_MASKS_NEON).

#include <arm_neon.h>

#include <cstdint>

#include "text/line_masks.h"

namespace kelvo::text {

namespace line_masks_detail {

/// The comparison results (0xFF or 0 a byte) of four 16-byte rows as 64 bits, byte i of
/// the block in bit i: each byte keeps its bit's weight, and three rounds of pairwise
/// adds gather eight neighbours into one byte.
inline std::uint64_t NeonBits(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) {
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t low = vpaddq_u8(vandq_u8(a, weights), vandq_u8(b, weights));
  const uint8x16_t high = vpaddq_u8(vandq_u8(c, weights), vandq_u8(d, weights));
  uint8x16_t sum = vpaddq_u8(low, high);
  sum = vpaddq_u8(sum, sum);
  return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
}

}  // namespace line_masks_detail

/// Sixteen bytes at a time; the Ctrl-Z test is one look a block, as Ctrl-Z is rare.
inline BlockBytes ClassifyNeon(const char* block) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block);
  uint8x16_t v[4];
  for (int i = 0; i < 4; ++i) v[i] = vld1q_u8(bytes + 16 * i);
  const auto mask = [&v](std::uint8_t byte) {
    const uint8x16_t b = vdupq_n_u8(byte);
    return line_masks_detail::NeonBits(vceqq_u8(v[0], b), vceqq_u8(v[1], b), vceqq_u8(v[2], b),
                                       vceqq_u8(v[3], b));
  };
  BlockBytes result{mask(static_cast<std::uint8_t>(kCr)), mask(static_cast<std::uint8_t>(kLf)), 0};
  const uint8x16_t eof = vdupq_n_u8(static_cast<std::uint8_t>(kEndOfFile));
  const uint8x16_t any_eof = vorrq_u8(vorrq_u8(vceqq_u8(v[0], eof), vceqq_u8(v[1], eof)),
                                      vorrq_u8(vceqq_u8(v[2], eof), vceqq_u8(v[3], eof)));
  if (vmaxvq_u8(any_eof) != 0) result.eof = mask(static_cast<std::uint8_t>(kEndOfFile));
  return result;
}

}  // namespace kelvo::text
