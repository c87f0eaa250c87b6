#include "listing/file_line.h"

#include "config/number_text.h"

namespace kelvo::listing {
namespace {

constexpr std::string_view kFileLineStartChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789(){}@#$%^&!_-/~";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsFileLine(std::string_view head, std::size_t length) {
  if (length > 0 && kFileLineStartChars.find(head[0]) == std::string_view::npos) return false;
  if (length >= 21 && !IsDigit(head[20])) return false;
  if (length > 3 && head.starts_with("@X")) return false;
  if (length > 3 && head.starts_with("%KLV")) return false;
  return true;
}

double FileLineSize(std::string_view head) {
  if (head.size() <= 12) return 0;
  return config::NumberFromText(head.substr(12, 9));
}

}  // namespace kelvo::listing
