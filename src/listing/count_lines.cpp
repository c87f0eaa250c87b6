// The counting loop. The line ends of each 8 KiB of a buffer are mapped first, a bit a byte
// (the LF of a CR LF pair dropped), and the 64-byte blocks that may hold an empty line are
// marked. Such a block takes the starts of its lines from its CR and LF masks, and its
// empty lines are counted by popcount without being visited; the blocks between such
// blocks are taken as one run, whose lines are listed first and whose plain file lines'
// sizes are then added up without a show (or, where the sink only keeps the shows, with
// the last ones it needs kept). The counts stay in registers, the bytes as a whole number
// while they are one.

#include "listing/count_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "listing/file_line.h"
#include "listing/size_field.h"
#include "text/line_masks.h"

namespace kelvo::listing {
namespace {

using text::kBytesPerWord;

// The bits below bit `n` (n < 64).
constexpr std::uint64_t BitsBelow(std::size_t n) { return (std::uint64_t{1} << n) - 1; }

// The bytes whose line ends are mapped at a time, then visited while they are in the
// processor's first cache.
constexpr std::size_t kChunkBytes = 8 * 1024;

// The start after the line end at `line_end`: one byte on, or two after a CR LF pair.
inline std::size_t NextStart(const char* data, std::size_t line_end) {
  // The two bytes looked at together, against a CR LF pair in the same order of bytes.
  constexpr char kPair[2] = {text::kCr, text::kLf};
  std::uint16_t pair = 0, two = 0;
  std::memcpy(&pair, kPair, 2);
  std::memcpy(&two, data + line_end, 2);
  return line_end + 1 + (two == pair);
}

// The first word from `from` on (below `words`) that `near` marks, or `words`.
inline std::size_t NextNearWord(const std::uint64_t* near, std::size_t from, std::size_t words) {
  if (from >= words) return words;
  std::size_t i = from / 64;
  std::uint64_t marks = near[i] & ~BitsBelow(from % 64);
  while (marks == 0) {
    if (++i * 64 >= words) return words;
    marks = near[i];
  }
  return std::min(words, i * 64 + static_cast<std::size_t>(std::countr_zero(marks)));
}

// Hands the lines of a chunk whose line ends are `map` (`words` words from data[base] on),
// none of them empty, to lines.Line one by one; false, with `at` at its start, when a line
// is refused.
template <typename Lines>
inline bool TakeChunkLineByLine(Lines& lines, const char* data, const std::uint64_t* map,
                                std::size_t words, std::size_t base, std::size_t& at) {
  for (std::size_t w = 0; w < words; ++w, base += kBytesPerWord) {
    for (std::uint64_t ends = map[w]; ends != 0; ends &= ends - 1) {
      const std::size_t line_end = base + static_cast<std::size_t>(std::countr_zero(ends));
      if (!lines.Line(data + at, line_end - at)) return false;
      at = NextStart(data, line_end);
    }
  }
  return true;
}

// Hands the lines of data[at, end) that end before `end` and before any Ctrl-Z to
// `lines`: each run of empty lines as lines.Empties(count), each other line as
// lines.Line(first byte, length), which may refuse it (false): the walk then stops at its
// start; each run of blocks without empty lines goes to lines.TakeChunk whole. Returns
// where the first line not handed over begins.
//
// The line ends of a chunk are mapped first (text::MapLineEnds), then visited end by end.
// An empty line ends one or two bytes after the end before it, so a block of 64 bytes
// without two such ends (the common one) has none; in one that has, the starts of its
// lines come from its CR and LF masks, and its empty lines are counted by popcount.
template <typename Code, typename Lines>
inline std::size_t WalkLines(text::LineEndMapper map_line_ends, const char* data, std::size_t at,
                             std::size_t end, Lines& lines) {
  const auto next_start = [data](std::size_t line_end) { return NextStart(data, line_end); };
  // The chunk's line ends after those of the block before it.
  std::uint64_t words_before_and_map[1 + kChunkBytes / kBytesPerWord];
  std::uint64_t* const map = words_before_and_map + 1;
  // The words of the map that may hold an empty line, a bit each.
  std::uint64_t near[kChunkBytes / kBytesPerWord / 64];
  std::size_t base = at / kBytesPerWord * kBytesPerWord;
  std::uint64_t prev_ends = 0;  // the line ends of the block before
  std::uint64_t first_start = std::uint64_t{1} << (at - base);
  while (base < end) {
    const std::size_t chunk = base, size = std::min(kChunkBytes, end - chunk);
    const bool after_cr = chunk > 0 && data[chunk - 1] == text::kCr;
    const std::size_t stop = map_line_ends(data + chunk, size, after_cr, map);
    const std::size_t words = text::LineMapWords(size);
    // The lines before `at` are not this walk's.
    if (first_start != 0) map[0] &= ~(first_start - 1);
    // The blocks in which a line end follows the end before it by one or two bytes (or
    // lies at the walk's first line start), the only ones that may hold an empty line.
    map[-1] = prev_ends;
    Code::kMarkNearEnds(map, words, near);
    near[0] |= (map[0] & first_start) != 0;
    for (std::size_t w = 0; w < words; first_start = 0) {
      // The blocks from w on without an empty line: handed to lines.TakeChunk together.
      const std::size_t run_end = NextNearWord(near, w, words);
      if (run_end > w) {
        if (!lines.TakeChunk(data, map + w, run_end - w, base, at)) return at;
        base += (run_end - w) * kBytesPerWord;
        prev_ends = map[run_end - 1];
        w = run_end;
        continue;
      }
      // A block that may hold empty lines: the starts of its lines come from its CR and LF
      // masks, and its empty lines are counted by popcount.
      const std::uint64_t ends = map[w];
      const text::BlockBytes bytes = Code::kClassify(data + base);
      const std::uint64_t cr_before = base > 0 && data[base - 1] == text::kCr;
      const std::uint64_t paired = bytes.lf & ((bytes.cr << 1) | cr_before);
      // A line begins after each end, or a byte later after a CR LF pair; bit 0 or 1
      // after an end at the end of the block before.
      const std::uint64_t after = (ends << 1) | (prev_ends >> 63);
      // The bytes before the block are looked at only where there are two.
      const std::uint64_t pair_before =
          (prev_ends >> 62) &
          (base > 1 && data[base - 1] == text::kLf && data[base - 2] == text::kCr);
      const std::uint64_t starts =
          first_start | (after & ~paired) | ((after & paired) << 1) | pair_before;
      std::uint64_t empties = ends & starts;
      for (std::uint64_t full = ends & ~starts; full != 0; full &= full - 1) {
        const auto bit = static_cast<std::size_t>(std::countr_zero(full));
        if (const std::uint64_t before = empties & BitsBelow(bit)) {
          lines.Empties(static_cast<std::uint64_t>(std::popcount(before)));
          at = next_start(base + static_cast<std::size_t>(std::bit_width(before)) - 1);
          empties &= ~before;
        }
        if (!lines.Line(data + at, base + bit - at)) return at;
        at = next_start(base + bit);
      }
      if (empties != 0) {
        lines.Empties(static_cast<std::uint64_t>(std::popcount(empties)));
        at = next_start(base + static_cast<std::size_t>(std::bit_width(empties)) - 1);
      }
      prev_ends = ends;
      base += kBytesPerWord;
      ++w;
    }
    if (stop < size) break;  // a Ctrl-Z: no line is counted from it on
    base = chunk + size;
  }
  return at;
}

// The lines of a chunk that may be file lines, by their first byte: their starts and
// lengths (the top bit set where the line starts as a file line), and whether the chunk's
// last line is none.
struct LineList {
  static constexpr std::size_t kMost = kChunkBytes / 2 + 2;  // lines of one byte and an end
  static constexpr std::uint32_t kPlainCandidate = std::uint32_t{1} << 31;
  // A line that starts as a file line and is long enough for a size field, whose field
  // may be plain, has a length of this or more with its top bit.
  static constexpr std::uint32_t kLeastCandidate = kPlainCandidate + kFileLineHead;
  std::uint32_t starts[kMost], lengths[kMost];
  std::size_t count = 0;
  bool last_none = false;
};

// What a line's first byte says for the list, in two tables so that each is used as it
// is: 1 for a line that may be a file line (else 0), and LineList::kPlainCandidate for one
// that starts as a file line (else 0).
constexpr std::array<std::uint8_t, 256> kListed = [] {
  std::array<std::uint8_t, 256> listed{};
  for (std::size_t c = 0; c < 256; ++c) {
    listed[c] = file_line_detail::kStartKinds[c] != file_line_detail::kNoFileLine ? 1 : 0;
  }
  return listed;
}();
constexpr std::array<std::uint32_t, 256> kCandidateBits = [] {
  std::array<std::uint32_t, 256> bits{};
  for (std::size_t c = 0; c < 256; ++c) {
    const bool start = file_line_detail::kStartKinds[c] == file_line_detail::kFileLineStart;
    bits[c] = start ? LineList::kPlainCandidate : 0;
  }
  return bits;
}();

// Lists the lines of a chunk (`words` words of line ends from data[base] on, the first
// `first_ends`) in `list`, from `at`, the start of its first line, which lies in it;
// returns where the line after the last one begins. Apart from the counting, so that
// its few values stay in registers.
inline std::size_t ListLinesOf(const char* data, const std::uint64_t* map, std::uint64_t first_ends,
                               std::size_t words, std::size_t base, std::size_t at,
                               LineList& list) {
  std::size_t listed = 0;
  std::uint32_t last_listed = 1;
  std::uint64_t ends = first_ends;
  for (std::size_t w = 0;;) {
    // Tested once before the word's first line, and then by the step to the next end.
    if (ends != 0) {
      do {
        const std::size_t line_end =
            base + static_cast<unsigned>(std::countr_zero(ends));  // unsigned: no sign extension
        const std::size_t length = line_end - at;
        const auto first = static_cast<unsigned char>(data[at]);
        list.starts[listed] = static_cast<std::uint32_t>(at);
        list.lengths[listed] = static_cast<std::uint32_t>(length) | kCandidateBits[first];
        last_listed = kListed[first];
        listed += last_listed;
        at = NextStart(data, line_end);
        ends &= ends - 1;
      } while (ends != 0);
    }
    if (++w >= words) break;
    ends = map[w];
    base += kBytesPerWord;
  }
  list.count = listed;
  list.last_none = last_listed == 0;
  return at;
}

// ListLinesOf of an instruction set, apart from the loop (noinline).
using LineLister = std::size_t (*)(const char* data, const std::uint64_t* map,
                                   std::uint64_t first_ends, std::size_t words, std::size_t base,
                                   std::size_t at, LineList& list);

[[gnu::noinline]] std::size_t ListLines(const char* data, const std::uint64_t* map,
                                        std::uint64_t first_ends, std::size_t words,
                                        std::size_t base, std::size_t at, LineList& list) {
  return ListLinesOf(data, map, first_ends, words, base, at, list);
}

// Reads the size field of a line of at least kFileLineHead bytes: whether it is plain, and
// its size when it is.
using FieldReader = bool (*)(const char* line, std::uint64_t* size);

inline bool ReadFieldOfLine(const char* line, std::uint64_t* size) {
  return ReadPlainSizeField(std::string_view(line + 12, 9), size);
}

// Whether lines k and k + 1 of `list` are there and both may be plain file lines.
inline bool TwoCandidates(const LineList& list, std::size_t k) {
  return k + 1 < list.count && list.lengths[k] >= LineList::kLeastCandidate &&
         list.lengths[k + 1] >= LineList::kLeastCandidate;
}

// Adds up the sizes of the lines of `list` from `k` on, two at a time while both of two are
// plain file lines: their sum in `*sum`, and the first line not added returned.
using PairAdder = std::size_t (*)(const char* data, const LineList& list, std::size_t k,
                                  std::uint64_t* sum);

inline std::size_t AddPlainPairs(const char* data, const LineList& list, std::size_t k,
                                 std::uint64_t* sum) {
  std::uint64_t total = 0;
  for (std::uint64_t one = 0, other = 0;
       TwoCandidates(list, k) && ReadFieldOfLine(data + list.starts[k], &one) &&
       ReadFieldOfLine(data + list.starts[k + 1], &other);
       k += 2) {
    total += one + other;
  }
  *sum = total;
  return k;
}

// Reads the size fields of two lines of at least kFileLineHead bytes: whether both are
// plain, and each size when they are.
using TwoFieldApartReader = bool (*)(const char* first, const char* second,
                                     std::uint64_t* first_size, std::uint64_t* second_size);

inline bool ReadTwoFieldsOfLinesApart(const char* first, const char* second,
                                      std::uint64_t* first_size, std::uint64_t* second_size) {
  return ReadFieldOfLine(first, first_size) && ReadFieldOfLine(second, second_size);
}

// The routines of an instruction set that the counting loop is made of: the classifier of
// a block's bytes, the marker of blocks that may hold an empty line, the lister of a run's
// lines and the reader of a plain size field.
struct PlainCode {
  static constexpr text::Classifier kClassify = text::ClassifyPlain;
  static constexpr text::NearEndMarker kMarkNearEnds = text::MarkNearEndsPlain;
  static constexpr LineLister kListLines = ListLines;
  static constexpr FieldReader kReadField = ReadFieldOfLine;
  static constexpr PairAdder kAddPairs = AddPlainPairs;
  static constexpr TwoFieldApartReader kReadTwoFieldsApart = ReadTwoFieldsOfLinesApart;
};

#if defined(KELVO_LINE_MASKS_X86)
struct Sse2Code : PlainCode {
  static constexpr text::Classifier kClassify = text::ClassifySse2;
};

[[gnu::noinline]] KELVO_AVX2_CODE std::size_t ListLinesAvx2(const char* data,
                                                            const std::uint64_t* map,
                                                            std::uint64_t first_ends,
                                                            std::size_t words, std::size_t base,
                                                            std::size_t at, LineList& list) {
  return ListLinesOf(data, map, first_ends, words, base, at, list);
}

// AddPlainPairs with both fields of two lines read at once, their numbers summed up in a
// vector and put together once at the end.
KELVO_AVX2_CODE inline std::size_t AddPlainPairsAvx2(const char* data, const LineList& list,
                                                     std::size_t k, std::uint64_t* sum) {
  __m128i totals = _mm_setzero_si128();  // of column 13, and of columns 14 to 21
  // TwoCandidates written out against the last line: so gcc keeps the reader's constants
  // in registers (4.5 million instructions fewer on board 1).
  const std::size_t last = list.count - 1;  // the list is never empty here
  for (; k < last && list.lengths[k] >= LineList::kLeastCandidate &&
         list.lengths[k + 1] >= LineList::kLeastCandidate;
       k += 2) {
    bool plain = false;
    const __m256i numbers = size_field_detail::ReadTwoFieldsOfLines(
        data + list.starts[k], data + list.starts[k + 1], &plain);
    if (!plain) break;
    const __m128i both =
        _mm_add_epi32(_mm256_castsi256_si128(numbers), _mm256_extracti128_si256(numbers, 1));
    totals = _mm_add_epi64(totals, _mm_cvtepu32_epi64(both));
  }
  const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(totals));
  const auto low = static_cast<std::uint64_t>(_mm_extract_epi64(totals, 1));
  *sum = high * 100000000 + low;
  return k;
}

struct Avx2Code {
  static constexpr text::Classifier kClassify = text::ClassifyAvx2;
  static constexpr text::NearEndMarker kMarkNearEnds = text::MarkNearEndsAvx2;
  static constexpr LineLister kListLines = ListLinesAvx2;
  static constexpr FieldReader kReadField = size_field_detail::ReadPlainSizeFieldOfLine;
  static constexpr PairAdder kAddPairs = AddPlainPairsAvx2;
  static constexpr TwoFieldApartReader kReadTwoFieldsApart =
      size_field_detail::ReadPlainSizeFieldsOfTwoLinesApart;
};
#endif

#if defined(KELVO_LINE_MASKS_NEON)
struct NeonCode : PlainCode {
  static constexpr text::Classifier kClassify = text::ClassifyNeon;
};
#endif

// Hands the lines of a run of blocks whose line ends are `map` (`words` words from
// data[chunk] on), none of them empty, to `lines` as lines.Line would take them one by one; false,
// with `at` at its start, when a line is refused.
//
// In two passes: the first lists the lines that may be file lines (the others only leave
// the counts searching); the second adds up the sizes of the plain file lines among them,
// run by run, which lines.TakeRun takes where no show of the run would be made. A run it
// does not take is handed over again line by line, as is every line that is not plain.
template <typename Code, typename Lines>
inline bool TakeChunkInRuns(Lines& lines, const char* data, const std::uint64_t* map,
                            std::size_t words, std::size_t chunk, std::size_t& at) {
  // Offsets past it do not fit the list of lines.
  constexpr std::size_t kFarOffset = std::size_t{1} << 31;
  constexpr std::uint32_t kLengthBits = ~LineList::kPlainCandidate;
  if (chunk + words * kBytesPerWord >= kFarOffset) {
    return TakeChunkLineByLine(lines, data, map, words, chunk, at);
  }
  // A line begun before the chunk, on its own, so that the list holds the chunk's lines.
  std::size_t w = 0;
  std::uint64_t ends = map[0];
  if (at < chunk) {
    while (ends == 0 && ++w < words) ends = map[w];
    if (ends == 0) return true;
    const std::size_t line_end = chunk + w * kBytesPerWord + std::countr_zero(ends);
    if (!lines.Line(data + at, line_end - at)) return false;
    at = NextStart(data, line_end);
    ends &= ends - 1;
  }
  LineList list;
  at = Code::kListLines(data, map + w, ends, words - w, chunk + w * kBytesPerWord, at, list);
  std::size_t i = 0;
  while (i < list.count) {
    const std::size_t run = i;
    auto bytes = lines.bytes();
    for (;;) {
      // Two lines at a time while both are plain file lines: on whole numbers their sizes
      // are added together, in doubles one by one, as a double is rounded after each.
      if constexpr (std::is_integral_v<decltype(bytes)>) {
        std::uint64_t sizes = 0;
        i = Code::kAddPairs(data, list, i, &sizes);
        bytes += static_cast<decltype(bytes)>(sizes);
      } else {
        for (std::uint64_t one = 0, other = 0;
             TwoCandidates(list, i) &&
             Code::kReadTwoFieldsApart(data + list.starts[i], data + list.starts[i + 1], &one,
                                       &other);
             i += 2) {
          bytes += static_cast<double>(one);
          bytes += static_cast<double>(other);
        }
      }
      // Then one: the last line, or the first of two of which the other is not plain.
      std::uint64_t size = 0;
      if (i >= list.count || list.lengths[i] < LineList::kLeastCandidate ||
          !Code::kReadField(data + list.starts[i], &size)) {
        break;
      }
      bytes += static_cast<decltype(bytes)>(size);
      ++i;
    }
    if (i > run && !lines.TakeRun(lines.files() + (i - run), bytes, data, list, run, i))
        [[unlikely]] {
      for (std::size_t k = run; k < i; ++k) {
        if (!lines.Line(data + list.starts[k], list.lengths[k] & kLengthBits)) {
          at = list.starts[k];
          return false;
        }
      }
    }
    if (i < list.count) {
      // A line that is not a plain file line.
      if (!lines.Line(data + list.starts[i], list.lengths[i] & kLengthBits)) {
        at = list.starts[i];
        return false;
      }
      ++i;
    }
  }
  if (list.last_none) lines.EndSearching();
  return true;
}

// Whole byte counts are held in integers up to here, where every sum of them and a size
// field (at most nine digits) is still exact as a double.
constexpr std::int64_t kWholeLimit = std::int64_t{1} << 52;

bool IsWhole(double bytes) {
  return std::fabs(bytes) <= static_cast<double>(kWholeLimit) && bytes == std::trunc(bytes);
}

// A line that is not a plain file line: whether it is a file line, and its size.
struct OtherLine {
  bool file_line;
  double size;
};
[[gnu::noinline, gnu::cold]] OtherLine ReadOtherLine(const char* head, std::size_t length) {
  const std::string_view line(head, std::min(length, kFileLineHead));
  if (!IsFileLine(line, length)) return {false, 0};
  return {true, FileLineSize(line)};
}

// The steady band on whole numbers: the same counts as `steady` on doubles.
struct WholeBand {
  std::uint64_t files_bottom = 1, files_top = 0;
  std::int64_t bytes_min = 1, bytes_max = 0;
};

WholeBand WholeBandOf(const SteadyCounts& steady) {
  // No files steady, as after nearly every show where the text runs on: nothing is steady
  // whatever the bytes.
  if (!(steady.files_min <= steady.files_max)) return WholeBand{};
  ListingCount count;
  count.SetSteady(steady);
  WholeBand band;
  band.files_bottom = count.steady_files_bottom;
  band.files_top = count.steady_files_top;
  constexpr double kFar = 4.0 * static_cast<double>(kWholeLimit);  // past any whole count
  const double low = std::ceil(steady.bytes_min), high = std::floor(steady.bytes_max);
  if (low <= high) {  // not for a NaN
    band.bytes_min = static_cast<std::int64_t>(std::clamp(low, -kFar, kFar));
    band.bytes_max = static_cast<std::int64_t>(std::clamp(high, -kFar, kFar));
  }
  return band;
}

// What the counting of a buffer needs only now and then, apart from the counts, so that
// those stay few enough to be kept in registers.
struct Seldom {
  CountSink* sink;
  SteadyCounts steady;
  bool steady_changed = false;
  bool refused = false;
  // The last shows of a run that the sink only keeps (CountSink::KeptShows), in a ring.
  static constexpr std::size_t kKeptMost = 32;
  struct Kept {
    std::uint64_t files;
    std::int64_t bytes;
  };
  std::array<Kept, kKeptMost> kept{};
};

// Hands the last `needed` of the `count` shows kept in `seldom` to its sink, in order.
[[gnu::noinline]] void HandOverKept(Seldom& seldom, std::size_t count, std::size_t needed) {
  for (std::size_t i = count - std::min(count, needed); i < count; ++i) {
    const Seldom::Kept& show = seldom.kept[i % Seldom::kKeptMost];
    seldom.sink->Show(static_cast<double>(show.files), static_cast<double>(show.bytes));
  }
}

// The band of shows that the sink of `seldom` only keeps, and how many of their last ones
// it needs (0 where it keeps none, or needs more than the ring holds).
[[gnu::noinline]] std::size_t KeptShowsOf(const Seldom& seldom, WholeBand* band) {
  SteadyCounts kept = kNoSteadyCounts;
  const std::size_t needed = seldom.sink->KeptShows(&kept);
  if (needed == 0 || needed > Seldom::kKeptMost) return 0;
  *band = WholeBandOf(kept);
  return needed;
}

// Shows counts that are not steady, as ListingCount does; the band steady from then on.
[[gnu::noinline]] WholeBand ShowChangedWhole(Seldom& seldom, bool noted, std::uint64_t files_before,
                                             std::int64_t bytes_before, std::uint64_t files,
                                             std::int64_t bytes) {
  // As ListingCount::ShowChanged, here where nearly every file line may be shown (the text
  // runs on), without a further call.
  if (noted)
    seldom.sink->Show(static_cast<double>(files_before), static_cast<double>(bytes_before));
  seldom.steady = seldom.sink->Show(static_cast<double>(files), static_cast<double>(bytes));
  seldom.steady_changed = true;
  return WholeBandOf(seldom.steady);
}

// The counts of a ListingCount while lines are counted, with the bytes a whole number:
// the same steps as ListingCount::operator(), on integers (exact, as every partial sum of
// whole sizes below 2^53 is exact as a double too), with the routines of `Code`.
template <typename Code>
class WholeLines {
 public:
  WholeLines(const ListingCount& count, Seldom& seldom)
      : seldom_(seldom),
        files_(count.files),
        bytes_(static_cast<std::int64_t>(count.bytes)),
        band_(WholeBandOf(count.steady)),
        searching_(count.searching),
        noted_(count.noted) {
    band_.files_top = count.steady_files_top;
    band_.files_bottom = count.steady_files_bottom;
  }

  /// A line of `length` bytes from `head`, not empty; false, with nothing counted, when its
  /// size cannot be added as a whole number.
  bool Line(const char* head, std::size_t length) {
    using file_line_detail::kStartKinds;
    const file_line_detail::StartKind start = kStartKinds[static_cast<unsigned char>(head[0])];
    if (start == file_line_detail::kNoFileLine) {
      searching_ = true;
      return true;
    }
    if (static_cast<std::uint64_t>(bytes_ + kWholeLimit) > 2 * kWholeLimit) return Refuse();
    std::uint64_t plain = 0;
    if (length >= kFileLineHead && start == file_line_detail::kFileLineStart &&
        Code::kReadField(head, &plain)) [[likely]] {
      // The field ends with a digit, in column 21: a file line.
      AddFile(static_cast<std::int64_t>(plain));
      return true;
    }
    const OtherLine other = ReadOtherLine(head, length);
    if (!other.file_line) {
      searching_ = true;
      return true;
    }
    if (!IsWhole(other.size)) return Refuse();
    AddFile(static_cast<std::int64_t>(other.size));
    return true;
  }

  /// The lines of a run of blocks, none of them empty, as Line would take them
  /// (TakeChunkInRuns).
  bool TakeChunk(const char* data, const std::uint64_t* map, std::size_t words, std::size_t chunk,
                 std::size_t& at) {
    // Where no files are steady every file line is shown, as where the text runs on: a run
    // would only be counted twice, unless the sink only keeps its shows.
    if (band_.files_top < band_.files_bottom && kept_needed_ == 0) {
      return TakeChunkLineByLine(*this, data, map, words, chunk, at);
    }
    return TakeChunkInRuns<Code>(*this, data, map, words, chunk, at);
  }

  /// The counts after a run of plain file lines, taken when every show of the run would
  /// have been steady (true); nothing changes otherwise. The files and bytes only grow
  /// over a run, which begins with bytes counted: so its first and last counts in the
  /// steady band say that each one between is. The bytes also stay far enough below the
  /// largest whole count that no line of the run would be refused.
  ///
  /// Where no counts are steady but the sink only keeps the shows of a band, a run whose
  /// shows all lie in it is taken too: the counts after each of its last lines that the
  /// sink needs are kept, found back from the run's end (`list`'s lines first to end).
  bool TakeRun(std::uint64_t files, std::int64_t bytes, const char* data, const LineList& list,
               std::size_t first, std::size_t end) {
    if (bytes_ <= 0 || bytes_ > kWholeLimit - kRunGrowth) return false;
    if (files_ + 1 >= band_.files_bottom && bytes_ >= band_.bytes_min && files <= band_.files_top &&
        bytes <= band_.bytes_max) [[likely]] {
      files_ = files;
      bytes_ = bytes;
      searching_ = false;
      noted_ = true;
      return true;
    }
    if (kept_needed_ == 0 || files_ + 1 < kept_band_.files_bottom ||
        bytes_ < kept_band_.bytes_min || files > kept_band_.files_top ||
        bytes > kept_band_.bytes_max) {
      return false;
    }
    const std::size_t lines = end - first, last = std::min(lines, kept_needed_);
    std::int64_t after = bytes;  // the bytes after line k
    for (std::size_t k = end; k-- > end - last;) {
      const std::size_t show = kept_count_ + (k - first);
      seldom_.kept[show % Seldom::kKeptMost] = {files - (end - 1 - k), after};
      std::uint64_t size = 0;
      Code::kReadField(data + list.starts[k], &size);
      after -= static_cast<std::int64_t>(size);
    }
    kept_count_ += lines;
    files_ = files;
    bytes_ = bytes;
    searching_ = false;
    return true;
  }
  std::uint64_t files() const { return files_; }
  std::int64_t bytes() const { return bytes_; }
  /// The last line handed over was no file line.
  void EndSearching() { searching_ = true; }

  /// `count` empty lines in a row.
  void Empties(std::uint64_t count) {
    // Each is a file of size 0 once bytes were counted, and changes nothing before: while
    // the shows stay steady, only the last needs noting.
    if (bytes_ != 0 ? files_ + count <= band_.files_top
                    : band_.files_bottom == 0 && band_.bytes_min <= 0 && band_.bytes_max >= 0) {
      if (bytes_ != 0) files_ += count;
      searching_ = false;
      noted_ = true;
      return;
    }
    for (; count > 0; --count) EmptyLine();
  }

  /// Hands the counts back to `count`, and the shows kept to the sink.
  void Store(ListingCount& count) {
    HandOverKeptShows();
    count.files = files_;
    count.bytes = static_cast<double>(bytes_);
    count.searching = searching_;
    count.noted = noted_;
    if (seldom_.steady_changed) count.SetSteady(seldom_.steady);
  }

 private:
  bool Refuse() {
    seldom_.refused = true;
    return false;
  }

  void EmptyLine() {
    if (bytes_ == 0) return AddFile(0);
    const std::uint64_t files_before = files_;
    files_ += 1;
    searching_ = false;
    if (files_ <= band_.files_top) {
      noted_ = true;
      return;
    }
    Changed(files_before, bytes_);
  }

  void AddFile(std::int64_t size) {
    const std::uint64_t files_before = files_;
    const std::int64_t bytes_before = bytes_;
    bytes_ += size;
    files_ += 1;
    // File lines met while no byte has been counted yet do not count.
    if (bytes_ == 0) files_ = 0;
    searching_ = false;
    if (files_ >= band_.files_bottom && files_ <= band_.files_top && bytes_ >= band_.bytes_min &&
        bytes_ <= band_.bytes_max) [[likely]] {
      noted_ = true;
      return;
    }
    Changed(files_before, bytes_before);
  }

  // Hands the shows kept since the last show made to the sink, the last it needs.
  void HandOverKeptShows() {
    if (kept_count_ != 0) HandOverKept(seldom_, kept_count_, kept_needed_);
    kept_count_ = 0;
  }

  void Changed(std::uint64_t files_before, std::int64_t bytes_before) {
    if (kept_needed_ != 0) {
      // A show that the sink would only keep: kept here, and only the last it needs are
      // handed over. None is noted while no counts are steady.
      if (files_ >= kept_band_.files_bottom && files_ <= kept_band_.files_top &&
          bytes_ >= kept_band_.bytes_min && bytes_ <= kept_band_.bytes_max) {
        seldom_.kept[kept_count_++ % Seldom::kKeptMost] = {files_, bytes_};
        return;
      }
      HandOverKeptShows();
    }
    band_ = ShowChangedWhole(seldom_, noted_, files_before, bytes_before, files_, bytes_);
    noted_ = false;
    kept_needed_ = band_.files_top < band_.files_bottom ? KeptShowsOf(seldom_, &kept_band_) : 0;
  }

  // What a run of file lines adds at most: nine digits a line.
  static constexpr std::int64_t kRunGrowth = std::int64_t{1000000000} * LineList::kMost;

  Seldom& seldom_;
  std::uint64_t files_;
  std::int64_t bytes_;
  WholeBand band_;
  bool searching_, noted_;
  // The shows that the sink only keeps while no counts are steady: their band, how many
  // of the last it needs (0 for none), and how many were kept since the last show made.
  WholeBand kept_band_;
  std::size_t kept_needed_ = 0, kept_count_ = 0;
};

// ListingCount::operator() line by line, for bytes that are no whole number, with the
// routines of `Code` for a run's plain file lines.
template <typename Code>
struct ExactLines {
  ListingCount count;
  bool TakeChunk(const char* data, const std::uint64_t* map, std::size_t words, std::size_t base,
                 std::size_t& at) {
    // As WholeLines::TakeChunk.
    SteadyCounts kept;
    if (count.steady_files_top < count.steady_files_bottom && count.sink->KeptShows(&kept) == 0) {
      return TakeChunkLineByLine(*this, data, map, words, base, at);
    }
    return TakeChunkInRuns<Code>(*this, data, map, words, base, at);
  }
  // As WholeLines::TakeRun: the sums of a run are made in the same order, in doubles. Of
  // a run that the sink only keeps, the shows it needs are made at once, their sums made
  // again from the run's start, as doubles cannot be taken back exactly.
  bool TakeRun(std::uint64_t files, double bytes, const char* data, const LineList& list,
               std::size_t first, std::size_t end) {
    if (!(count.bytes > 0)) return false;
    if (count.files + 1 >= count.steady_files_bottom && count.bytes >= count.steady.bytes_min &&
        files <= count.steady_files_top && bytes <= count.steady.bytes_max) {
      count.files = files;
      count.bytes = bytes;
      count.searching = false;
      count.noted = true;
      return true;
    }
    SteadyCounts kept;
    if (count.steady_files_top >= count.steady_files_bottom) return false;
    const std::size_t needed = count.sink->KeptShows(&kept);
    if (needed == 0 || !kept.Hold(static_cast<double>(count.files + 1), count.bytes) ||
        !kept.Hold(static_cast<double>(files), bytes)) {
      return false;
    }
    double sum = count.bytes;
    for (std::size_t k = first; k < end; ++k) {
      std::uint64_t size = 0;
      Code::kReadField(data + list.starts[k], &size);
      sum += static_cast<double>(size);
      if (end - k <= needed) {
        count.sink->Show(static_cast<double>(files - (end - 1 - k)), sum);
      }
    }
    count.files = files;
    count.bytes = bytes;
    count.searching = false;
    count.noted = false;
    return true;
  }
  std::uint64_t files() const { return count.files; }
  double bytes() const { return count.bytes; }
  void EndSearching() { count.searching = true; }
  bool Line(const char* head, std::size_t length) {
    count(std::string_view(head, length), length);
    return true;
  }
  void Empties(std::uint64_t n) {
    // Each is a file of size 0 once bytes were counted: while the shows stay steady, only
    // the last needs noting.
    if (count.bytes != 0 && count.files + n <= count.steady_files_top) {
      count.files += n;
      count.searching = false;
      count.noted = true;
      return;
    }
    for (; n > 0; --n) count(std::string_view(), 0);
  }
};

// The lines of a buffer for bytes that are no whole number.
template <typename Code>
inline std::size_t TakeExactlyWith(text::LineEndMapper map_line_ends, ListingCount& count,
                                   const char* data, std::size_t at, std::size_t end) {
  ExactLines<Code> lines{count};
  const std::size_t stop = WalkLines<Code>(map_line_ends, data, at, end, lines);
  count = lines.count;
  return stop;
}

// TakeExactlyWith of each instruction set, kept apart from the loop on whole numbers
// (noinline), so that it does not crowd that loop's registers.
using ExactTake = std::size_t (*)(text::LineEndMapper, ListingCount&, const char*, std::size_t,
                                  std::size_t);

template <typename Code>
[[gnu::noinline]] std::size_t TakeExactly(text::LineEndMapper map_line_ends, ListingCount& count,
                                          const char* data, std::size_t at, std::size_t end) {
  return TakeExactlyWith<Code>(map_line_ends, count, data, at, end);
}

#if defined(KELVO_LINE_MASKS_X86)
[[gnu::noinline]] KELVO_AVX2_CODE std::size_t TakeExactlyAvx2(text::LineEndMapper map_line_ends,
                                                              ListingCount& count, const char* data,
                                                              std::size_t at, std::size_t end) {
  return TakeExactlyWith<Avx2Code>(map_line_ends, count, data, at, end);
}
#endif

// The loop on whole numbers with the routines of `Code`, `Exact` for bytes that are no
// whole number.
template <typename Code, ExactTake Exact = TakeExactly<Code>>
inline std::size_t TakeLinesOf(text::LineEndMapper map_line_ends, ListingCount& count,
                               const char* data, std::size_t at, std::size_t end) {
  if (at >= end) return at;
  if (IsWhole(count.bytes)) {
    Seldom seldom{count.sink, count.steady};
    WholeLines<Code> lines(count, seldom);
    at = WalkLines<Code>(map_line_ends, data, at, end, lines);
    lines.Store(count);
    if (!seldom.refused) return at;
  }
  // The line refused and the rest of the buffer.
  return Exact(map_line_ends, count, data, at, end);
}

using TakeFunction = std::size_t (*)(ListingCount&, const char*, std::size_t, std::size_t);

std::size_t TakePlain(ListingCount& count, const char* data, std::size_t at, std::size_t end) {
  static const text::LineEndMapper map = text::LineEndMapperFor("plain");
  return TakeLinesOf<PlainCode>(map, count, data, at, end);
}

#if defined(KELVO_LINE_MASKS_X86)
std::size_t TakeSse2(ListingCount& count, const char* data, std::size_t at, std::size_t end) {
  static const text::LineEndMapper map = text::LineEndMapperFor("sse2");
  return TakeLinesOf<Sse2Code>(map, count, data, at, end);
}

KELVO_AVX2_CODE std::size_t TakeAvx2(ListingCount& count, const char* data, std::size_t at,
                                     std::size_t end) {
  static const text::LineEndMapper map = text::LineEndMapperFor("avx2");
  return TakeLinesOf<Avx2Code, TakeExactlyAvx2>(map, count, data, at, end);
}
#endif

#if defined(KELVO_LINE_MASKS_NEON)
std::size_t TakeNeon(ListingCount& count, const char* data, std::size_t at, std::size_t end) {
  static const text::LineEndMapper map = text::LineEndMapperFor("neon");
  return TakeLinesOf<NeonCode>(map, count, data, at, end);
}
#endif

// The fastest kind at or below `kind` that this processor has.
TakeFunction Choose([[maybe_unused]] std::string_view kind) {
#if defined(KELVO_LINE_MASKS_NEON)
  if (kind == "neon") return TakeNeon;
#endif
#if defined(KELVO_LINE_MASKS_X86)
  if (kind == "avx2" && text::HasAvx2Code()) return TakeAvx2;
  if (kind == "avx2" || kind == "sse2") return TakeSse2;
#endif
  return TakePlain;
}

}  // namespace

std::size_t ListingCount::TakeLines(const char* data, std::size_t at, std::size_t end) {
  static const TakeFunction chosen = Choose(text::kFastestLineMasks);
  return chosen(*this, data, at, end);
}

std::size_t TakeLinesWith(const char* kind, ListingCount& count, const char* data, std::size_t at,
                          std::size_t end) {
  return Choose(kind)(count, data, at, end);
}

}  // namespace kelvo::listing
