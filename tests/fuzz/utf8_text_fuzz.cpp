// The UTF-8 reading of configuration texts and the listing lines of "--sizes-from-disk"
// over any bytes: the conversion keeps every ASCII byte in its order, writes one byte a
// character and counts each "?" it writes; a line's kind and name never read past it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "listing/disk_sizes.h"
#include "listing/file_line.h"
#include "text/utf8_to_cp437.h"

using kelvo::fuzz::Check;

namespace {

// The bytes of `text` below 0x80 other than "?".
std::string AsciiOf(std::string_view text) {
  std::string ascii;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x80 && c != '?') ascii += c;
  }
  return ascii;
}

std::size_t QuestionMarks(std::string_view text) {
  std::size_t marks = 0;
  for (const char c : text) marks += c == '?';
  return marks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const text::Cp437Text converted = text::Utf8ToCp437(bytes);
  Check(converted.text.size() <= bytes.size(), "no more bytes than were read");
  Check(AsciiOf(converted.text) == AsciiOf(bytes), "ASCII is kept in its order");
  Check(QuestionMarks(converted.text) == QuestionMarks(bytes) + converted.unmapped,
        "every \"?\" written is counted");
  Check((converted.unmapped == 0) == converted.unmapped_names.empty(),
        "what became \"?\" is named");
  Check(text::WithoutByteOrderMark(bytes).size() + 3 * (bytes.rfind("\xEF\xBB\xBF", 0) == 0) ==
            bytes.size(),
        "only a leading byte-order mark is dropped");

  const std::string_view head = bytes.substr(0, listing::kFileLineHead);
  const listing::DiskSizedLine kind = listing::KindOfDiskSizedLine(head, size);
  if (listing::IsFileLine(head, size)) {
    Check(kind != listing::DiskSizedLine::kNoFile, "a file line stays one");
  }
  Check(listing::FileLineName(head).size() <= 12, "a name is at most twelve characters");
  return 0;
}
