#pragma once

#include "view/display_code.h"

namespace kelvo::view {

/// The colours in force while a display file is shown, and those that a save kept.
struct ColourState {
  Colour current = kNormalColour;  ///< the colours of the next character
  Colour saved = kNormalColour;    ///< what a restore brings back; a restore before any save
                                   ///< brings back the colours the screen started with

  /// Follows a colour, save or restore piece; other pieces change nothing.
  void Apply(const Piece& piece) {
    if (piece.kind == PieceKind::kColour) current = piece.colour;
    if (piece.kind == PieceKind::kSave) saved = current;
    if (piece.kind == PieceKind::kRestore) current = saved;
  }
};

}  // namespace kelvo::view
