#include "listing/count_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "control/line_reader.h"
#include "support/chunked_file.h"
#include "support/reference_lines.h"

namespace kelvo::listing {
namespace {

struct Shown {
  double files, bytes;
  bool operator==(const Shown&) const = default;
};

// Records the shows. Its steady counts are those of as many digits as the counts shown,
// or none at all when `steady` is off, so that the loop's noting and its shows to the sink
// are both exercised.
class Recorder : public CountSink {
 public:
  explicit Recorder(bool steady) : steady_(steady) {}
  SteadyCounts Show(double files, double bytes) override {
    shown.push_back({files, bytes});
    return steady_ ? Band(files, bytes) : kNoSteadyCounts;
  }
  // The bands partition the counts from 0 to 10^15: [0, 10), [10, 100)...
  static SteadyCounts Band(double files, double bytes) {
    if (!(bytes >= 0) || bytes >= 1e15 || files >= 1e15) return kNoSteadyCounts;
    SteadyCounts band;
    Digits(files, &band.files_min, &band.files_max);
    Digits(bytes, &band.bytes_min, &band.bytes_max);
    return band;
  }
  // Each show that a later one in the same band covers is left out: the shows that make
  // a difference, whichever of them were noted.
  std::vector<Shown> Seen() const {
    std::vector<Shown> seen;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (i + 1 < shown.size() && steady_ && SameBand(shown[i], shown[i + 1])) continue;
      seen.push_back(shown[i]);
    }
    return seen;
  }
  std::vector<Shown> shown;

 private:
  static void Digits(double value, double* low, double* high) {
    double top = 10;
    while (value >= top) top *= 10;
    *low = top == 10 ? 0 : top / 10;
    *high = std::nextafter(top, 0.0);
  }
  bool SameBand(const Shown& a, const Shown& b) const {
    return Band(a.files, a.bytes).Hold(b.files, b.bytes);
  }
  bool steady_;
};

struct Counted {
  std::vector<Shown> seen;
  double files = 0, bytes = 0;
  bool searching = false;
  bool operator==(const Counted&) const = default;
};

void PrintTo(const Counted& counted, std::ostream* out) {
  *out << std::setprecision(17) << counted.files << " files, " << counted.bytes << " bytes"
       << (counted.searching ? ", searching" : "") << "; shows:";
  for (const Shown& shown : counted.seen) *out << " " << shown.files << "/" << shown.bytes;
}

// The plain reference: the listing split one byte at a time, each line counted by itself.
Counted CountOneByOne(const std::string& bytes, bool steady) {
  Recorder recorder(steady);
  ListingCount count;
  count.SetSteady(steady ? Recorder::Band(0, 0) : kNoSteadyCounts);
  count.sink = &recorder;
  for (const std::string& line : testing::ReferenceLines(bytes)) count(line, line.size());
  count.ShowNoted();
  return {recorder.Seen(), static_cast<double>(count.files), count.bytes, count.searching};
}

// A ListingCount whose buffers are counted by the loop of one instruction set.
struct CountWith {
  const char* kind;
  ListingCount count;
  std::size_t TakeLines(const char* data, std::size_t at, std::size_t end) {
    return TakeLinesWith(kind, count, data, at, end);
  }
};

// The listing read through a reader's buffer of `buffer` bytes, as the run reads it.
Counted CountInBuffers(const char* kind, const std::string& bytes, std::size_t buffer,
                       std::size_t chunk, bool steady) {
  Recorder recorder(steady);
  CountWith lines{kind, {}};
  lines.count.SetSteady(steady ? Recorder::Band(0, 0) : kNoSteadyCounts);
  lines.count.sink = &recorder;
  control::LineReader reader(buffer);
  reader.Attach(std::make_unique<testing::ChunkedFile>(bytes, chunk));
  bool at_end = false;
  while (reader.AtEnd(&at_end) == 0 && !at_end) {
    lines = reader.TakeBufferedLines(std::move(lines));
    lines.count.ShowNoted();
    if (reader.AtEnd(&at_end) != 0 || at_end) break;
    std::string_view head;
    std::size_t length = 0;
    EXPECT_EQ(reader.ReadLineHead(kFileLineHead, &head, &length), 0);
    lines.count(head, length);
  }
  lines.count.ShowNoted();
  return {recorder.Seen(), static_cast<double>(lines.count.files), lines.count.bytes,
          lines.count.searching};
}

// A listing of file lines (plain sizes and others), other lines, colour and header lines,
// runs of empty lines, NULs, every kind of line end, now and then a Ctrl-Z.
std::string RandomListing(std::mt19937& random) {
  using namespace std::literals;
  static const std::string_view kLines[] = {
      "ASK      COM      512  10-03-85   8:15a"sv,
      "ARK11.ARC       16384  03-10-91  Archive"sv,
      "BIG      DAT 999999999  1-01-90"sv,
      "ZERO     DAT        0  1-01-90"sv,
      "GENERAL  TXT   1.5E3    general but whole"sv,
      "HALF     TXT     0.5  a fraction"sv,
      "NEG      TXT     -12  a negative size"sv,
      "HUGE     TXT 9.99E17  past exact integers"sv,
      "HEX      TXT    &H1F"sv,
      "FRAC     TXT     0.51  a fraction in column 21"sv,
      "HUGE     TXT  9.99E17  past exact integers"sv,
      "NEGSIZE  TXT      -12  a negative size"sv,
      "BLANK    TXT           no size at all"sv,
      "SHORT"sv,
      "A"sv,
      "@ABC     TXT      77"sv,
      "@X1F colour line"sv,
      "%KLV header line"sv,
      "%ABC     TXT      88"sv,
      " Volume in drive A is DISK0001"sv,
      "                               | a continuation"sv,
      "lower    txt      99  lower case"sv,
      "NUL\0NAME TXT      12  a NUL inside"sv,
      "\x80\xff\x01     TXT      12"sv,
  };
  static const char* const kEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r"};
  std::string bytes;
  const int lines = std::uniform_int_distribution<int>(0, 400)(random);
  for (int i = 0; i < lines; ++i) {
    const unsigned pick = random() % 100;
    if (pick < 15) {
      // A run of empty lines, of one kind of line end.
      const std::string end = kEnds[random() % std::size(kEnds)];
      for (int n = std::uniform_int_distribution<int>(1, 150)(random); n > 0; --n) bytes += end;
      continue;
    }
    std::string line;
    if (pick < 18) {
      line.assign(std::uniform_int_distribution<int>(60, 300)(random), 'L');  // long
    } else {
      line = kLines[random() % std::size(kLines)];
    }
    bytes += line;
    if (random() % 200 == 0) bytes += "\x1a after the end\r\n";
    bytes += kEnds[random() % std::size(kEnds)];
  }
  if (random() % 3 == 0) bytes += "LAST     TXT      42  no line end";
  return bytes;
}

// A listing as boards hold them: long runs of file lines with plain sizes of every width
// (so that the counts cross from one band of digits to the next inside a run), lines that
// are no file lines between them, now and then a heading with an empty line or a size
// that is not plain or not whole; it ends on either kind of line.
std::string BoardListing(std::mt19937& random) {
  using namespace std::literals;
  static const std::string_view kBetween[] = {
      "                               | a continuation"sv,
      " Directory of  A:\\"sv,
      "Name             Size    Date    Description"sv,
      "BASIC a CP/M 1.2 the"sv,
      "GENERAL  TXT    1,234  a size with a comma"sv,
      "@X1F colour line"sv,
      "HALF     TXT      0.5  a fraction, after which the bytes are no whole number"sv,
      "FRAC     TXT     0.51  a fraction that each size added after it rounds"sv,
  };
  std::string bytes;
  const int lines = std::uniform_int_distribution<int>(0, 3000)(random);
  for (int i = 0; i < lines; ++i) {
    const unsigned pick = random() % 100;
    if (pick < 10) {
      bytes += kBetween[pick < 7 ? 0 : random() % std::size(kBetween)];
    } else if (pick < 11) {
      bytes += "\r\n Volume in drive A is DISK0001";
    } else {
      const int digits = std::uniform_int_distribution<int>(1, 9)(random);
      std::string size = std::to_string(random() % 1000000000);
      if (static_cast<int>(size.size()) > digits) size.resize(digits);
      const std::string name = "FILE" + std::to_string(i % 10000);
      bytes += name + std::string(12 - name.size(), ' ');
      bytes += std::string(9 - size.size(), ' ') + size + "  1-01-90  a file";
    }
    bytes += "\r\n";
  }
  // A last line that is no file line, with or without its line end.
  if (random() % 2 == 0) bytes += std::string(kBetween[0]) + (random() % 2 == 0 ? "\r\n" : "");
  return bytes;
}

TEST(CountLinesTest, CountsAndShowsAsLineByLineAtEveryBufferSize) {
  std::mt19937 random(2024);
  const std::size_t buffers[] = {64, 65, 100, 128, 1000, 4096, 65536};
  for (int round = 0; round < 400; ++round) {
    const std::string bytes = round % 4 == 3 ? BoardListing(random) : RandomListing(random);
    const bool steady = round % 4 != 0;
    const Counted expected = CountOneByOne(bytes, steady);
    const std::size_t buffer = buffers[round % std::size(buffers)];
    const std::size_t chunk = round % 3 == 0 ? 1 + random() % buffer : buffer;
    for (const char* kind : {"plain", "sse2", "avx2", "neon"}) {
      ASSERT_EQ(CountInBuffers(kind, bytes, buffer, chunk, steady), expected)
          << kind << ", round " << round << ", buffer " << buffer << ", chunk " << chunk;
    }
  }
}

// Empty lines are counted in bulk while the shows stay steady: where the files' band ends
// part way through a run of them, the shows are those of counting one by one.
TEST(CountLinesTest, EmptyLinesThatLeaveTheSteadyBandAreShownOneByOne) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    for (int empties : {0, 7, 8, 9, 63, 64, 65, 200}) {
      std::string bytes = "A        TXT        5\r\n";
      for (int i = 0; i < empties; ++i) bytes += end;
      for (bool steady : {true, false}) {
        const Counted expected = CountOneByOne(bytes, steady);
        EXPECT_EQ(expected.files, empties + 1);
        for (std::size_t buffer : {64, 65536}) {
          EXPECT_EQ(CountInBuffers("avx2", bytes, buffer, buffer, steady), expected)
              << empties << " empty lines, buffer " << buffer;
        }
      }
    }
  }
}

// Once the bytes are no whole number, each size is added to them on its own, as a double
// rounds each sum: 113667.33 + 20520 + 426350 is 560537.3300000001, not 560537.33.
TEST(CountLinesTest, SizesAfterAFractionAreRoundedLineByLine) {
  const std::string bytes =
      "FRAC     TXT113667.33  a size that is no whole number\r\n"
      "@X1F colour line\r\n"
      "A        TXT    20520  1-01-90\r\n"
      "B        TXT   426350  1-01-90\r\n";
  for (const bool steady : {false, true}) {
    const Counted expected = CountOneByOne(bytes, steady);
    ASSERT_EQ(expected.bytes, 113667.33 + 20520 + 426350);
    for (const char* kind : {"plain", "sse2", "avx2", "neon"}) {
      EXPECT_EQ(CountInBuffers(kind, bytes, 4096, 4096, steady), expected) << kind;
    }
  }
}

}  // namespace
}  // namespace kelvo::listing
