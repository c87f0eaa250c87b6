#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::view {

/// A PC colour pair as an "@X" code gives it: the background in the high four bits, the
/// foreground in the low four.
using Colour = std::uint8_t;

/// Light grey on black: the colours a caller's screen starts with.
inline constexpr Colour kNormalColour = 0x07;

/// What a stretch of a display file stands for.
enum class PieceKind {
  kText,         ///< bytes shown as they are (a literal "@" is a piece of its own)
  kColour,       ///< "@Xbf": sets the colours
  kSave,         ///< "@X00": keeps the current colours for a later restore
  kRestore,      ///< "@XFF": brings back the colours kept by the last save
  kClearScreen,  ///< "@CLS@"
  kLineEnd,      ///< CR LF, or a lone CR or LF
  kTab,          ///< a tab byte
};

/// One piece of a display file.
struct Piece {
  PieceKind kind = PieceKind::kText;
  /// The bytes of the file that the piece is made of.
  std::string_view bytes;
  /// The colours of a kColour piece.
  Colour colour = 0;
};

/// Splits the bytes of a display file into pieces, front to back. A code is "@X" with two
/// hexadecimal digits of either case, or "@CLS@"; an "@" that starts neither is text. A
/// Ctrl-Z byte ends the file, as it does everywhere Kelvo reads one.
class CodeScanner {
 public:
  /// Scans `text` from byte `start` on; `text` must outlive the scanner.
  explicit CodeScanner(std::string_view text, std::size_t start = 0);

  /// Takes the next piece; false at the end of the file.
  bool Next(Piece* piece);
  /// The offset of the byte after the last piece taken.
  std::size_t offset() const { return at_; }

 private:
  /// Length of the text piece that starts at `at_`.
  std::size_t TextLength() const;

  std::string_view text_;
  std::size_t at_;
};

/// The code "@Xbf" that sets `colour`, its digits in upper case.
std::string ColourCode(Colour colour);

}  // namespace kelvo::view
