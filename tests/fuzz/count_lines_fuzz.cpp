// The counting loop over any bytes, at any buffer size from 64 bytes to 64 KiB, any read
// sizes and with each instruction set: the counts and the shows that make a difference are
// those of counting line by line.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/line_reader.h"
#include "fuzz/fuzz_check.h"
#include "listing/count_lines.h"
#include "support/chunked_file.h"
#include "support/reference_lines.h"

using kelvo::fuzz::Check;
namespace listing = kelvo::listing;

namespace {

// Steady counts of as many digits as those shown; of the shows, each that a later one in
// the same band covers is dropped.
class Recorder : public listing::CountSink {
 public:
  listing::SteadyCounts Show(double files, double bytes) override {
    if (!seen.empty() && Band(seen.back().first, seen.back().second).Hold(files, bytes)) {
      seen.back() = {files, bytes};
    } else {
      seen.push_back({files, bytes});
    }
    return Band(files, bytes);
  }
  // The bands partition the counts from 0 to 10^15: [0, 10), [10, 100)...
  static listing::SteadyCounts Band(double files, double bytes) {
    if (!(bytes >= 0) || bytes >= 1e15 || files >= 1e15) return listing::kNoSteadyCounts;
    listing::SteadyCounts band;
    Digits(files, &band.files_min, &band.files_max);
    Digits(bytes, &band.bytes_min, &band.bytes_max);
    return band;
  }
  static void Digits(double value, double* low, double* high) {
    double top = 10;
    while (value >= top) top *= 10;
    *low = top == 10 ? 0 : top / 10;
    *high = std::nextafter(top, 0.0);
  }
  std::vector<std::pair<double, double>> seen;
};

struct Counted {
  std::vector<std::pair<double, double>> seen;
  double files, bytes;
  bool searching;
  // Equal, a NaN to a NaN too (sizes such as "1.5E850" make infinite and NaN bytes).
  bool operator==(const Counted& other) const {
    const auto same = [](double a, double b) { return a == b || (a != a && b != b); };
    if (seen.size() != other.seen.size() || !same(files, other.files) ||
        !same(bytes, other.bytes) || searching != other.searching) {
      return false;
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (!same(seen[i].first, other.seen[i].first) ||
          !same(seen[i].second, other.seen[i].second)) {
        return false;
      }
    }
    return true;
  }
};

Counted OneByOne(const std::string& bytes) {
  Recorder recorder;
  listing::ListingCount count;
  count.SetSteady(Recorder::Band(0, 0));
  count.sink = &recorder;
  for (const std::string& line : kelvo::testing::ReferenceLines(bytes)) count(line, line.size());
  count.ShowNoted();
  return {recorder.seen, static_cast<double>(count.files), count.bytes, count.searching};
}

struct CountWith {
  const char* kind;
  listing::ListingCount count;
  std::size_t TakeLines(const char* data, std::size_t at, std::size_t end) {
    return listing::TakeLinesWith(kind, count, data, at, end);
  }
};

Counted InBuffers(const char* kind, const std::string& bytes, std::size_t buffer,
                  std::size_t chunk) {
  Recorder recorder;
  CountWith lines{kind, {}};
  lines.count.SetSteady(Recorder::Band(0, 0));
  lines.count.sink = &recorder;
  kelvo::control::LineReader reader(buffer);
  reader.Attach(std::make_unique<kelvo::testing::ChunkedFile>(bytes, chunk));
  bool at_end = false;
  while (reader.AtEnd(&at_end) == kelvo::platform::kNoError && !at_end) {
    lines = reader.TakeBufferedLines(std::move(lines));
    lines.count.ShowNoted();
    if (reader.AtEnd(&at_end) != kelvo::platform::kNoError || at_end) break;
    std::string_view head;
    std::size_t length = 0;
    Check(reader.ReadLineHead(listing::kFileLineHead, &head, &length) == kelvo::platform::kNoError,
          "ReadLineHead of a file that reads");
    lines.count(head, length);
  }
  lines.count.ShowNoted();
  return {recorder.seen, static_cast<double>(lines.count.files), lines.count.bytes,
          lines.count.searching};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t buffer = input.ConsumeIntegralInRange<std::size_t>(64, 65536);
  const std::size_t chunk = input.ConsumeIntegralInRange<std::size_t>(1, 70000);
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  const Counted expected = OneByOne(bytes);
  for (const char* kind : {"plain", "sse2", "avx2", "neon"}) {
    Check(InBuffers(kind, bytes, buffer, chunk) == expected,
          "the counts and shows of counting line by line");
  }
  return 0;
}
