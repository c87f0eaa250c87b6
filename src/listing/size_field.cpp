/*
 * Judges a size field byte by byte, either building its number or only spotting a zero.
 */
#include "listing/size_field.h"

namespace kelvo::listing {

bool ReadPlainSizeFieldByBytes(std::string_view field, std::uint64_t* size) {
  std::uint64_t value = 0;
  bool digits = false;
  for (const char c : field) {
    // A blank after a digit reaches the digit test and fails, so "12 " is not plain.
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    digits = true;
  }
  *size = value;
  return digits;
}

bool SizeFieldIsZero(std::string_view field) {
  for (const char c : field) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    const bool digit = c >= '0' && c <= '9';
    return !digit && c != '+' && c != '-' && c != '.' && c != '&';
  }
  return true;
}

}  // namespace kelvo::listing
