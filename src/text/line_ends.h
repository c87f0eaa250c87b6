#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvo::text {

/// The bytes that end a line (a CR, a LF, or the two as a pair) and the one that ends a file.
inline constexpr char kCr = '\r';
inline constexpr char kLf = '\n';
inline constexpr char kEndOfFile = '\x1a';

/// The bytes of a buffer that a line map covers a word at a time.
inline constexpr std::size_t kBytesPerWord = 64;

/// The number of words a line map of `size` bytes needs.
constexpr std::size_t LineMapWords(std::size_t size) {
  return (size + kBytesPerWord - 1) / kBytesPerWord;
}

/// Marks where the lines of `data` end, one bit a byte: bit i % 64 of `map[i / 64]` is set
/// when byte i ends a line, that is when it is a CR, or a LF that does not follow a CR (the
/// byte before `data` counts as a CR when `after_cr` is set). Nothing is marked from the
/// first Ctrl-Z on, whose position is returned (`size` when there is none). `map` holds
/// LineMapWords(size) words; the bits past `size` are 0.
std::size_t MapLineEnds(const char* data, std::size_t size, bool after_cr, std::uint64_t* map);

/// The instruction set MapLineEnds uses on this processor: "avx2", "sse2", "neon" or
/// "plain".
const char* LineEndScanKind();

/// A function with the arguments and result of MapLineEnds.
using LineEndMapper = std::size_t (*)(const char* data, std::size_t size, bool after_cr,
                                      std::uint64_t* map);

/// The MapLineEnds of the instruction set chosen by `kind` ("avx2", "sse2", "neon",
/// "plain"); a kind the processor lacks falls back to the next one ("neon" to "plain").
LineEndMapper LineEndMapperFor(const char* kind);

/// MapLineEnds with the instruction set chosen by `kind` ("avx2", "sse2", "neon", "plain");
/// a kind the processor lacks falls back to the next one ("neon" to "plain"). For tests, so
/// each kind is checked.
std::size_t MapLineEndsWith(const char* kind, const char* data, std::size_t size, bool after_cr,
                            std::uint64_t* map);

}  // namespace kelvo::text
