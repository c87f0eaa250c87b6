#pragma once

#include <string>

namespace kelvo::output {

/// The in-band colour code written after every coloured item: light grey on black.
inline constexpr const char* kNormalColour = "@X07";

/// The colour code of each kind of element of the header and menu files, each a
/// four-character "@X" code, and the menu's screen-clear flag.
struct ColourSettings {
  std::string box_top = "@X17";
  std::string bbs_name = "@X47";
  std::string box_titles = "@X37";
  std::string dir_number = kNormalColour;
  std::string description = kNormalColour;
  std::string files = kNormalColour;
  std::string bytes = kNormalColour;
  std::string box_bottom = kNormalColour;
  std::string totals = kNormalColour;
  std::string subtotal = kNormalColour;
  std::string message = kNormalColour;
  bool clear_menu_screen = false;
};

}  // namespace kelvo::output
