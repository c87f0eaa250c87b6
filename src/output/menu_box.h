#pragma once

#include <string>

namespace kelvo::output {

/// The four box strings of the menu's header box (CP437 bytes); a colour file's BOXCHAR
/// line turns them into blanks of the same lengths.
struct MenuBoxStrings {
  std::string top;     ///< 79 characters
  std::string side;    ///< 1 character
  std::string rule;    ///< 79 characters
  std::string bottom;  ///< 79 characters

  /// The box-character strings.
  static MenuBoxStrings Drawn();
  /// Blanks of the same lengths.
  static MenuBoxStrings Blank();
};

}  // namespace kelvo::output
