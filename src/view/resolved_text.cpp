/*
 * Rewrites a display file so that no colour code in it depends on an earlier one. `CodeScanner`
 * supplies the pieces and `ColourState` follows them, so the state is already up to date when a
 * piece is written out.
 */
#include "view/resolved_text.h"

#include "view/colour_state.h"
#include "view/display_code.h"

namespace kelvo::view {

std::string ResolveColourCodes(std::string_view text) {
  std::string resolved;
  resolved.reserve(text.size() + text.size() / 8);
  ColourState colours;
  CodeScanner scanner(text);
  for (Piece piece; scanner.Next(&piece);) {
    colours.Apply(piece);
    switch (piece.kind) {
      case PieceKind::kColour:
      case PieceKind::kSave:
      case PieceKind::kRestore:
        // The colours in force are never 0x00 or 0xFF, since the scanner takes those as restore
        // and save codes, so what is written here always sets colours.
        resolved += ColourCode(colours.current);
        break;
      case PieceKind::kLineEnd:
        resolved += "\r\n";
        break;
      case PieceKind::kText:
        resolved += piece.bytes;
        // With 07 in force, "@XYZ" becomes "@@X07XYZ": the inserted code parts the "@" from the
        // "X" and changes no colour.
        if (piece.bytes == "@" && text.substr(scanner.offset()).starts_with('X')) {
          resolved += ColourCode(colours.current);
        }
        break;
      default:
        resolved += piece.bytes;
        break;
    }
  }
  return resolved;
}

}  // namespace kelvo::view
