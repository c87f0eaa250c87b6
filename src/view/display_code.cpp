/*
 * Cuts a display file into typed pieces, one for each call of `Next`, and writes colours back as
 * codes. The pieces are views into the scanned text and follow each other without a gap, so `at_`
 * is the only state that moves between calls.
 */
#include "view/display_code.h"

namespace kelvo::view {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';
constexpr char kEndOfFile = '\x1a';
constexpr std::string_view kClearScreen = "@CLS@";

// The value of a hexadecimal digit of either case, or -1.
int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

bool EndsText(char byte) {
  return byte == '@' || byte == kCr || byte == kLf || byte == kTab || byte == kEndOfFile;
}

}  // namespace

CodeScanner::CodeScanner(std::string_view text, std::size_t start)
    : text_(text), at_(start < text.size() ? start : text.size()) {}

bool CodeScanner::Next(Piece* piece) {
  // Moving to the end of the text at a Ctrl-Z makes later calls return false too, and puts
  // `offset()` past whatever follows that byte.
  if (at_ >= text_.size() || text_[at_] == kEndOfFile) {
    at_ = text_.size();
    return false;
  }
  const std::string_view rest = text_.substr(at_);
  // One byte of kText is what remains when no branch below matches, as for the "@" of "@X4" or
  // "@cls@"; the bytes after it are scanned afresh.
  std::size_t length = 1;
  *piece = Piece{};
  if (rest[0] == kCr || rest[0] == kLf) {
    piece->kind = PieceKind::kLineEnd;
    // CR LF is one line end, but LF CR is two.
    if (rest[0] == kCr && rest.size() > 1 && rest[1] == kLf) length = 2;
  } else if (rest[0] == kTab) {
    piece->kind = PieceKind::kTab;
  } else if (rest.starts_with(kClearScreen)) {
    piece->kind = PieceKind::kClearScreen;
    length = kClearScreen.size();
  } else if (rest.size() >= 4 && rest[0] == '@' && rest[1] == 'X' && HexValue(rest[2]) >= 0 &&
             HexValue(rest[3]) >= 0) {
    // "@X1e" gives 1 << 4 | 14 = 0x1E. The values 0x00 and 0xFF never come out as kColour, because
    // they mean save and restore.
    piece->colour = static_cast<Colour>(HexValue(rest[2]) << 4 | HexValue(rest[3]));
    piece->kind = piece->colour == 0x00   ? PieceKind::kSave
                  : piece->colour == 0xFF ? PieceKind::kRestore
                                          : PieceKind::kColour;
    length = 4;
  } else if (rest[0] != '@') {
    // At least 1 here, since every byte that `EndsText` stops at was handled above; a length of 0
    // would keep the scanner on the spot for ever.
    length = TextLength();
  }
  piece->bytes = rest.substr(0, length);
  at_ += length;
  return true;
}

std::size_t CodeScanner::TextLength() const {
  std::size_t end = at_;
  while (end < text_.size() && !EndsText(text_[end])) ++end;
  return end - at_;
}

std::string ColourCode(Colour colour) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {'@', 'X', kDigits[colour >> 4], kDigits[colour & 15]};
}

}  // namespace kelvo::view
