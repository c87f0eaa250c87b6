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
  for (; base < end; base += kBytesPerWord, first_start = 0) {
    const text::BlockBytes bytes = Classify(data + base);
    // The LFs that end no line, being the second byte of a CR LF pair.
    const std::uint64_t paired = bytes.lf & ((bytes.cr << 1) | cr_carry);
    cr_carry = bytes.cr >> 63;
    // The bytes of the block that are lines still to count: from `at` to `end` or to the
    // first Ctrl-Z.
    std::uint64_t keep = end - base >= kBytesPerWord ? ~std::uint64_t{0} : BitsBelow(end - base);
    if (first_start != 0) keep &= ~(first_start - 1);
    const std::uint64_t eof = bytes.eof & keep;
    if (eof != 0) keep &= (eof & (~eof + 1)) - 1;
    const std::uint64_t ends = (bytes.cr | bytes.lf) & ~paired & keep;
    // A line begins after each end, or a byte later after a CR LF pair.
    const std::uint64_t after = (ends << 1) | end_carry;
    end_carry = ends >> 63;
    const std::uint64_t starts =
        first_start | (after & ~paired) | ((after & paired) << 1) | pair_carry;
    pair_carry = (after & paired) >> 63;
    std::uint64_t empties = ends & starts;
    // The start after the line end at `end`: one byte on, or two after a CR LF pair.
    const auto next_start = [data](std::size_t line_end) {
      return line_end + 1 + ((data[line_end] == text::kCr) & (data[line_end + 1] == text::kLf));
    };
    for (std::uint64_t full = ends & ~starts; full != 0; full &= full - 1) {
      const auto bit = static_cast<std::size_t>(std::countr_zero(full));
      if (const std::uint64_t before = empties & BitsBelow(bit)) [[unlikely]] {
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
    if (eof != 0) break;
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

// The counts of a ListingCount while lines are counted, with the bytes a whole number:
// the same steps as ListingCount::operator(), on integers (exact, as every partial sum of
// whole sizes below 2^53 is exact as a double too).
class WholeLines {
 public:
  explicit WholeLines(const ListingCount& count)
      : sink_(count.sink),
        files_(count.files),
        bytes_(static_cast<std::int64_t>(count.bytes)),
        searching_(count.searching),
        noted_(count.noted),
        steady_(count.steady) {
    Bound(count.steady_files_top, count.steady_files_bottom);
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
    if (bytes_ != 0 ? files_ + count <= files_top_
                    : files_bottom_ == 0 && bytes_min_ <= 0 && bytes_max_ >= 0) {
      if (bytes_ != 0) files_ += count;
      searching_ = false;
      noted_ = true;
      return;
    }
    for (; count > 0; --count) EmptyLine();
  }

  /// True when a line was refused.
  bool refused() const { return refused_; }

  /// Hands the counts back to `count`.
  void Store(ListingCount& count) const {
    count.files = files_;
    count.bytes = static_cast<double>(bytes_);
    count.searching = searching_;
    count.noted = noted_;
    if (steady_changed_) count.SetSteady(steady_);
  }

 private:
  bool Refuse() {
    refused_ = true;
    return false;
  }

  void EmptyLine() {
    if (bytes_ == 0) return AddFile(0);
    const std::uint64_t files_before = files_;
    files_ += 1;
    searching_ = false;
    if (files_ <= files_top_) {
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
    if (files_ >= files_bottom_ && files_ <= files_top_ && bytes_ >= bytes_min_ &&
        bytes_ <= bytes_max_) {
      noted_ = true;
      return;
    }
    Changed(files_before, bytes_before);
  }

  // Shows counts that are not steady, as ListingCount does.
  void Changed(std::uint64_t files_before, std::int64_t bytes_before) {
    steady_ = ListingCount::ShowChanged(*sink_, noted_, static_cast<double>(files_before),
                                        static_cast<double>(bytes_before),
                                        static_cast<double>(files_), static_cast<double>(bytes_));
    steady_changed_ = true;
    noted_ = false;
    ListingCount bounds;
    bounds.SetSteady(steady_);
    Bound(bounds.steady_files_top, bounds.steady_files_bottom);
  }

  // The steady band on whole numbers: the same counts as the band on doubles.
  void Bound(std::uint64_t files_top, std::uint64_t files_bottom) {
    files_top_ = files_top;
    files_bottom_ = files_bottom;
    constexpr double kFar = 4.0 * static_cast<double>(kWholeLimit);  // past any whole count
    const double low = std::ceil(steady_.bytes_min), high = std::floor(steady_.bytes_max);
    if (!(low <= high)) {  // also a NaN
      bytes_min_ = 1;
      bytes_max_ = 0;
      return;
    }
    bytes_min_ = static_cast<std::int64_t>(std::clamp(low, -kFar, kFar));
    bytes_max_ = static_cast<std::int64_t>(std::clamp(high, -kFar, kFar));
  }

  CountSink* sink_;
  std::uint64_t files_;
  std::int64_t bytes_;
  bool searching_, noted_;
  SteadyCounts steady_;
  bool steady_changed_ = false;
  bool refused_ = false;
  std::uint64_t files_top_ = 0, files_bottom_ = 1;
  std::int64_t bytes_min_ = 1, bytes_max_ = 0;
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
    WholeLines lines(count);
    at = WalkLines<Classify>(data, at, end, lines);
    lines.Store(count);
    if (!lines.refused()) return at;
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
