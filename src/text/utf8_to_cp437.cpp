#include "text/utf8_to_cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "text/cp437_glyphs.h"

namespace kelvo::text {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kNamesShown = 8;

// Characters that stand for a CP437 glyph besides the one it is drawn as: the Greek
// letters and signs the PC's glyphs serve for as well.
constexpr std::pair<char32_t, std::uint8_t> kAlsoMapped[] = {
    {0x03B2, 0xE1},  // β, drawn as ß
    {0x03BC, 0xE6},  // μ, drawn as µ
    {0x2126, 0xEA},  // Ω (ohm), drawn as Ω
    {0x2211, 0xE4},  // ∑, drawn as Σ
    {0x2208, 0xEE},  // ∈, drawn as ε
    {0x03D5, 0xED},  // ϕ, drawn as φ
};

// The bytes 0x80 to 0xFF by the code point of their glyph, and the extra ones, in order.
using Entry = std::pair<char32_t, std::uint8_t>;
constexpr std::size_t kEntries = 128 + std::size(kAlsoMapped);

const std::array<Entry, kEntries>& ByCodePoint() {
  static const std::array<Entry, kEntries> table = [] {
    std::array<Entry, kEntries> entries{};
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const auto b = static_cast<std::uint8_t>(byte);
      entries[byte - 0x80] = {Cp437Glyph(b), b};
    }
    std::copy(std::begin(kAlsoMapped), std::end(kAlsoMapped), entries.begin() + 128);
    std::sort(entries.begin(), entries.end());
    return entries;
  }();
  return table;
}

// The CP437 byte of code point `code`, or '\0' when it has none.
char Cp437Of(char32_t code) {
  if (code < 0x80) return static_cast<char>(code);
  const auto& table = ByCodePoint();
  const auto found = std::lower_bound(table.begin(), table.end(), Entry{code, 0});
  return found != table.end() && found->first == code ? static_cast<char>(found->second) : '\0';
}

// The bytes a lead byte needs after it, and the range of the first of them; 0 needed for
// a byte that begins no sequence.
struct Lead {
  int needed = 0;
  unsigned char low = 0x80, high = 0xBF;
  char32_t bits = 0;
};

Lead LeadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF, byte & 0x1Fu};
  if (byte == 0xE0) return {2, 0xA0, 0xBF, 0};
  if (byte == 0xED) return {2, 0x80, 0x9F, 0xD};  // no surrogates
  if (byte >= 0xE1 && byte <= 0xEF) return {2, 0x80, 0xBF, byte & 0x0Fu};
  if (byte == 0xF0) return {3, 0x90, 0xBF, 0};
  if (byte >= 0xF1 && byte <= 0xF3) return {3, 0x80, 0xBF, byte & 0x07u};
  if (byte == 0xF4) return {3, 0x80, 0x8F, 4};  // nothing past U+10FFFF
  return {};
}

class Converter {
 public:
  Cp437Text Convert(std::string_view utf8) {
    out_.text.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
      const auto byte = static_cast<unsigned char>(utf8[at]);
      if (byte < 0x80) {
        out_.text += static_cast<char>(byte);
        ++at;
        continue;
      }
      at = Sequence(utf8, at);
    }
    return std::move(out_);
  }

 private:
  // Reads the sequence at `at`; returns where the next one begins.
  std::size_t Sequence(std::string_view utf8, std::size_t at) {
    const std::size_t begin = at;
    const Lead lead = LeadOf(static_cast<unsigned char>(utf8[at++]));
    char32_t code = lead.bits;
    for (int i = 0; i < lead.needed; ++i) {
      const auto next = at < utf8.size() ? static_cast<unsigned char>(utf8[at]) : 0;
      const unsigned char low = i == 0 ? lead.low : 0x80;
      const unsigned char high = i == 0 ? lead.high : 0xBF;
      if (next < low || next > high) {
        NotUtf8(utf8.substr(begin, at - begin));
        return at;
      }
      code = (code << 6) | (next & 0x3Fu);
      ++at;
    }
    if (lead.needed == 0) {
      NotUtf8(utf8.substr(begin, 1));
      return at;
    }
    const char mapped = Cp437Of(code);
    if (mapped != '\0') {
      out_.text += mapped;
    } else {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
      Unmapped(name);
    }
    return at;
  }

  void NotUtf8(std::string_view bytes) {
    std::string name = "not UTF-8 (";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X",
                    static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
      name += hex;
    }
    Unmapped(name + ")");
  }

  void Unmapped(std::string_view name) {
    out_.text += '?';
    if (++out_.unmapped > kNamesShown) {
      if (out_.unmapped == kNamesShown + 1) out_.unmapped_names += ", ...";
      return;
    }
    if (!out_.unmapped_names.empty()) out_.unmapped_names += ", ";
    out_.unmapped_names += name;
  }

  Cp437Text out_;
};

}  // namespace

Cp437Text Utf8ToCp437(std::string_view utf8) { return Converter().Convert(utf8); }

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark
             ? text.substr(kByteOrderMark.size())
             : text;
}

}  // namespace kelvo::text
