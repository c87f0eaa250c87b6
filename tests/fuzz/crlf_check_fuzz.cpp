// Whether a listing's backup can be the listing's bytes as they are, told by the check of
// each instruction set fed in pieces of any size and by the line reader's watch over reads
// of any size: each agrees with a backup made the plain way, line by line.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "control/line_reader.h"
#include "fuzz/fuzz_check.h"
#include "support/chunked_file.h"
#include "support/reference_lines.h"
#include "text/crlf_check.h"

using kelvo::fuzz::Check;

namespace {

class Drop : public kelvo::control::LineSink {
 public:
  void Append(const char*, std::size_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  FuzzedDataProvider input(data, size);
  const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 300);
  const std::size_t buffer = input.ConsumeIntegralInRange<std::size_t>(1, 300);
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  const bool unchanged = kelvo::testing::ReferenceBackup(bytes) == bytes;

  for (const char* kind : {"avx2", "sse2", "plain"}) {
    text::CrLfCheck check(kind);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      check.Feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    Check(check.Unchanged() == unchanged, "the check agrees with the plain backup");
    Check(!check.spoilt() || !unchanged, "a check spoilt by bytes copied unchanged");
  }

  control::LineReader reader(buffer);
  reader.Attach(std::make_unique<kelvo::testing::ChunkedFile>(bytes, piece));
  Check(reader.WatchLineEnds(), "a file just attached is watched");
  Drop drop;
  for (bool at_end = false; reader.AtEnd(&at_end) == platform::kNoError && !at_end;) {
    Check(reader.ReadLine(drop) == platform::kNoError, "ReadLine of a file that reads");
  }
  const bool whole = reader.read_to_end() && reader.bytes_read() == bytes.size();
  Check((reader.line_end_check()->Unchanged() && whole) == unchanged,
        "the watch agrees with the plain backup");
  return 0;
}
