#include "listing/file_line.h"

#include <array>
#include <cstdint>

#include "config/number_text.h"
#include "listing/size_field.h"

namespace kelvo::listing {
namespace {

constexpr std::string_view kFileLineStartChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789(){}@#$%^&!_-/~";

// Whether a byte may begin a file line, by its value: one look per listing line.
constexpr std::array<bool, 256> kStartsFileLine = [] {
  std::array<bool, 256> table{};
  for (const char c : kFileLineStartChars) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsFileLine(std::string_view head, std::size_t length) {
  if (length > 0 && !kStartsFileLine[static_cast<unsigned char>(head[0])]) return false;
  if (length >= 21 && !IsDigit(head[20])) return false;
  if (length > 3 && head.starts_with("@X")) return false;
  if (length > 3 && head.starts_with("%KLV")) return false;
  return true;
}

double FileLineSize(std::string_view head) {
  if (head.size() <= 12) return 0;
  const std::string_view field = head.substr(12, 9);
  std::uint64_t size = 0;
  if (ReadPlainSizeField(field, &size)) return static_cast<double>(size);
  if (SizeFieldIsZero(field)) return 0;
  return config::NumberFromText(field);
}

}  // namespace kelvo::listing
