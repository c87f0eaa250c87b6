// The line reader over any bytes, with any buffer size, any read sizes and any mix of its
// ways of reading: it gives the lines that a plain reference splitter gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/line_reader.h"
#include "fuzz/fuzz_check.h"
#include "support/chunked_file.h"
#include "support/reference_lines.h"

using kelvo::fuzz::Check;

namespace {

class Collect : public kelvo::control::LineSink {
 public:
  void Append(const char* data, std::size_t size) override { line.append(data, size); }
  std::string line;
};

// What one way of reading gave for a line: the whole line, or a head and the length.
struct Got {
  std::string text;
  std::size_t length;
  bool whole;
};

// Gathers the lines that TakeBufferedLines hands over.
struct Gather {
  std::vector<Got>* got;
  void operator()(std::string_view line, std::size_t length) {
    got->push_back({std::string(line), length, true});
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  FuzzedDataProvider input(data, size);
  const std::size_t buffer = input.ConsumeIntegralInRange<std::size_t>(1, 300);
  const std::size_t chunk = input.ConsumeIntegralInRange<std::size_t>(1, 400);
  std::uint64_t ways = input.ConsumeIntegral<std::uint64_t>();
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  control::LineReader reader(buffer);
  reader.Attach(std::make_unique<kelvo::testing::ChunkedFile>(bytes, chunk));
  std::vector<Got> got;
  const std::vector<std::string> expected = kelvo::testing::ReferenceLines(bytes);
  while (got.size() <= expected.size()) {
    ways = ways * 6364136223846793005ULL + 1442695040888963407ULL;  // the next way of reading
    const unsigned way = static_cast<unsigned>(ways >> 61);
    std::string_view line;
    if (way == 0 && reader.TakeBufferedLine(&line)) {
      got.push_back({std::string(line), line.size(), true});
      continue;
    }
    if (way == 1) {
      const std::size_t before = got.size();
      Gather gather{&got};
      gather = reader.TakeBufferedLines(gather);
      if (got.size() > before) continue;
    }
    bool at_end = false;
    Check(reader.AtEnd(&at_end) == platform::kNoError, "AtEnd of a file that reads");
    if (at_end) break;
    if (way <= 3) {
      Collect sink;
      Check(reader.ReadLine(sink) == platform::kNoError, "ReadLine of a file that reads");
      got.push_back({sink.line, sink.line.size(), true});
    } else {
      const std::size_t keep = (ways >> 40) % (control::LineReader::kMaxHead + 1);
      std::string_view head;
      std::size_t length = 0;
      Check(reader.ReadLineHead(keep, &head, &length) == platform::kNoError, "ReadLineHead");
      Check(head.size() >= std::min(keep, length), "the head keeps at least `keep` bytes");
      got.push_back({std::string(head), length, false});
    }
  }
  Check(got.size() == expected.size(), "as many lines as the reference splitter");
  for (std::size_t i = 0; i < got.size(); ++i) {
    Check(got[i].length == expected[i].size(), "each line's length");
    if (got[i].whole) {
      Check(got[i].text == expected[i], "each line's bytes");
    } else {
      Check(expected[i].compare(0, got[i].text.size(), got[i].text) == 0, "each line's head");
    }
  }
  return 0;
}
