// Display files of any bytes, as kelvo-view shows them: the text with its save and restore
// codes resolved lays out in the very rows of the text itself, leaves no "@X" that a
// renderer taking any "@X" and two characters as colours would misread, and every row goes
// to the terminal without a raw control byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "view/resolved_text.h"
#include "view/row_text.h"
#include "view/text_grid.h"

using kelvo::fuzz::Check;

namespace {

class Rows : public kelvo::view::RowSink {
 public:
  void TakeRow(const kelvo::view::Row& row) override { rows.push_back(row); }
  std::vector<kelvo::view::Row> rows;
};

std::vector<kelvo::view::Row> Lay(std::string_view text) {
  Rows sink;
  kelvo::view::LayDisplayText(text, sink);
  return sink.rows;
}

// False where the text holds an "@X" (outside a "@CLS@") that is no explicit code.
bool NothingToMisread(const std::string& text) {
  const auto digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 5, "@CLS@") == 0) {
      at += 5;
    } else if (text.compare(at, 2, "@X") == 0) {
      if (at + 3 >= text.size() || !digit(text[at + 2]) || !digit(text[at + 3])) return false;
      if (text.compare(at + 2, 2, "00") == 0 || text.compare(at + 2, 2, "FF") == 0) return false;
      at += 4;
    } else {
      ++at;
    }
  }
  return true;
}

// True when the only control bytes of a row are those of its SGR sequences and its end.
bool NoRawControl(const std::string& line) {
  for (std::size_t at = 0; at + 1 < line.size(); ++at) {
    const auto byte = static_cast<unsigned char>(line[at]);
    if (byte == 0x1B) {
      if (line[at + 1] != '[') return false;
      const std::size_t end = line.find('m', at);
      if (end == std::string::npos) return false;
      at = end;
    } else if (byte < 0x20 || byte == 0x7F) {
      return false;
    }
  }
  return !line.empty() && line.back() == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<view::Row> rows = Lay(text);
  const std::string resolved = view::ResolveColourCodes(text);
  Check(Lay(resolved) == rows, "the resolved text shows what the text shows");
  Check(NothingToMisread(resolved), "the resolved text leaves no @X to misread");
  for (const view::Row& row : rows) {
    Check(NoRawControl(view::AnsiRow(row, console::Glyphs::kUtf8)), "no raw control byte");
    Check(NoRawControl(view::AnsiRow(row, console::Glyphs::kAscii)), "no raw control byte");
    Check(NoRawControl(view::PlainRow(row, console::Glyphs::kAscii)), "no raw control byte");
  }
  return 0;
}
