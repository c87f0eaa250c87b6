// The counting loop: one pass over each buffer of a listing. Each 64-byte block's CR, LF
// and Ctrl-Z bytes become bit masks; from them come the block's line ends (the LF of a
// CR LF pair dropped) and line starts, and so its empty lines, which are counted by
// popcount without being visited. The other lines are visited end by end (tzcnt, blsr)
// with the counts in registers, the bytes as a whole number while they are one.

#include "listing/count_lines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "listing/file_line.h"
#include "listing/size_field.h"
#include "text/line_masks.h"

namespace kelvo::listing {
namespace {

using text::kBytesPerWord;

// The bits below bit `n` (n < 64).
constexpr std::uint64_t BitsBelow(std::size_t n) { return (std::uint64_t{1} << n) - 1; }

// The blocks whose masks are made before their lines are visited: the masks of a chunk
// are made back to back, so that a mispredicted branch in the visits of one block's lines
// does not wait for the next block's masks.
constexpr std::size_t kChunkBlocks = 16;

// Hands the lines of data[at, end) that end before `end` and before any Ctrl-Z to
// `lines`: each run of empty lines as lines.Empties(count), each other line as
// lines.Line(first byte, length), which may refuse it (false): the walk then stops at its
// start. Returns where the first line not handed over begins.
template <text::Classifier Classify, typename Lines>
inline std::size_t WalkLines(const char* data, std::size_t at, std::size_t end, Lines& lines) {
  std::size_t base = at / kBytesPerWord * kBytesPerWord;
  std::uint64_t cr_carry = base > 0 && data[base - 1] == text::kCr;  // the byte before is a CR
  std::uint64_t end_carry = 0;   // the block before ended with a line end
  std::uint64_t pair_carry = 0;  // ... with a CR whose LF begins this block: a start at bit 1
  std::uint64_t first_start = std::uint64_t{1} << (at - base);
  // The start after the line end at `line_end`: one byte on, or two after a CR LF pair.
  const auto next_start = [data](std::size_t line_end) {
    return line_end + 1 + ((data[line_end] == text::kCr) & (data[line_end + 1] == text::kLf));
  };
  bool stop = false;
  while (base < end && !stop) {
    // Each block's ends of lines that are not empty, and of those that are.
    std::uint64_t full_ends[kChunkBlocks], empty_ends[kChunkBlocks];
    std::size_t blocks = 0;
    for (; blocks < kChunkBlocks && !stop; ++blocks, first_start = 0) {
      const std::size_t block = base + blocks * kBytesPerWord;
      if (block >= end) break;
      const text::BlockBytes bytes = Classify(data + block);
      // The LFs that end no line, being the second byte of a CR LF pair.
      const std::uint64_t paired = bytes.lf & ((bytes.cr << 1) | cr_carry);
      cr_carry = bytes.cr >> 63;
      // The bytes of the block that are lines still to count: from `at` to `end` or to
      // the first Ctrl-Z.
      std::uint64_t keep =
          end - block >= kBytesPerWord ? ~std::uint64_t{0} : BitsBelow(end - block);
      if (first_start != 0) keep &= ~(first_start - 1);
      const std::uint64_t eof = bytes.eof & keep;
      if (eof != 0) {
        keep &= (eof & (~eof + 1)) - 1;
        stop = true;
      }
      const std::uint64_t ends = (bytes.cr | bytes.lf) & ~paired & keep;
      // A line begins after each end, or a byte later after a CR LF pair.
      const std::uint64_t after = (ends << 1) | end_carry;
      end_carry = ends >> 63;
      const std::uint64_t starts =
          first_start | (after & ~paired) | ((after & paired) << 1) | pair_carry;
      pair_carry = (after & paired) >> 63;
      full_ends[blocks] = ends & ~starts;
      empty_ends[blocks] = ends & starts;
    }
    for (std::size_t k = 0; k < blocks; ++k, base += kBytesPerWord) {
      std::uint64_t full = full_ends[k], empties = empty_ends[k];
      if (empties == 0) {
        // The common block: no empty line to keep in order.
        for (; full != 0; full &= full - 1) {
          const auto bit = static_cast<std::size_t>(std::countr_zero(full));
          if (!lines.Line(data + at, base + bit - at)) return at;
          at = next_start(base + bit);
        }
        continue;
      }
      for (; full != 0; full &= full - 1) {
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
    }
  }
  return at;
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
};

// Shows counts that are not steady, as ListingCount does; the band steady from then on.
[[gnu::noinline]] WholeBand ShowChangedWhole(Seldom& seldom, bool noted, std::uint64_t files_before,
                                             std::int64_t bytes_before, std::uint64_t files,
                                             std::int64_t bytes) {
  seldom.steady = ListingCount::ShowChanged(*seldom.sink, noted, static_cast<double>(files_before),
                                            static_cast<double>(bytes_before),
                                            static_cast<double>(files), static_cast<double>(bytes));
  seldom.steady_changed = true;
  return WholeBandOf(seldom.steady);
}

// The counts of a ListingCount while lines are counted, with the bytes a whole number:
// the same steps as ListingCount::operator(), on integers (exact, as every partial sum of
// whole sizes below 2^53 is exact as a double too).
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
        ReadPlainSizeField(std::string_view(head + 12, 9), &plain)) [[likely]] {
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

  /// Hands the counts back to `count`.
  void Store(ListingCount& count) const {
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

  void Changed(std::uint64_t files_before, std::int64_t bytes_before) {
    band_ = ShowChangedWhole(seldom_, noted_, files_before, bytes_before, files_, bytes_);
    noted_ = false;
  }

  Seldom& seldom_;
  std::uint64_t files_;
  std::int64_t bytes_;
  WholeBand band_;
  bool searching_, noted_;
};

// ListingCount::operator() line by line, for bytes that are no whole number.
struct ExactLines {
  ListingCount count;
  bool Line(const char* head, std::size_t length) {
    count(std::string_view(head, length), length);
    return true;
  }
  void Empties(std::uint64_t n) {
    for (; n > 0; --n) count(std::string_view(), 0);
  }
};

template <text::Classifier Classify>
inline std::size_t TakeLinesOf(ListingCount& count, const char* data, std::size_t at,
                               std::size_t end) {
  if (at >= end) return at;
  if (IsWhole(count.bytes)) {
    Seldom seldom{count.sink, count.steady};
    WholeLines lines(count, seldom);
    at = WalkLines<Classify>(data, at, end, lines);
    lines.Store(count);
    if (!seldom.refused) return at;
  }
  // The line refused and the rest of the buffer, one by one.
  ExactLines lines{count};
  const std::size_t stop = WalkLines<Classify>(data, at, end, lines);
  count = lines.count;
  return stop;
}

using TakeFunction = std::size_t (*)(ListingCount&, const char*, std::size_t, std::size_t);

std::size_t TakePlain(ListingCount& count, const char* data, std::size_t at, std::size_t end) {
  return TakeLinesOf<text::ClassifyPlain>(count, data, at, end);
}

#if defined(KELVO_LINE_MASKS_X86)
std::size_t TakeSse2(ListingCount& count, const char* data, std::size_t at, std::size_t end) {
  return TakeLinesOf<text::ClassifySse2>(count, data, at, end);
}

KELVO_AVX2_CODE std::size_t TakeAvx2(ListingCount& count, const char* data, std::size_t at,
                                     std::size_t end) {
  return TakeLinesOf<text::ClassifyAvx2>(count, data, at, end);
}
#endif

#if defined(KELVO_LINE_MASKS_NEON)
std::size_t TakeNeon(ListingCount& count, const char* data, std::size_t at, std::size_t end) {
  return TakeLinesOf<text::ClassifyNeon>(count, data, at, end);
}
#endif

// The fastest kind at or below `kind` that this processor has.
TakeFunction Choose(std::string_view kind) {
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
