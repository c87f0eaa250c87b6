#pragma once

#include <map>
#include <string>
#include <string_view>

#include "output/colour_settings.h"

namespace kelvo::config {

/// Upper-cases `code`, turns a "00" or "FF" colour pair into "07", and returns 0 when it
/// is then a valid "@X" code (two hexadecimal digits), 1 when it is not.
int CheckColourCode(std::string& code);

/// True for the keyword of one of the eleven settings ("BOXTOP", ";S", ...), as written
/// in upper case.
bool IsColourKeyword(std::string_view keyword);

/// Applies the lines of a colour file one by one (KEYWORD=VALUE, BOXCHAR, CLEAR) and
/// settles the colour settings at the end.
class ColourLines {
 public:
  /// Applies one line as read, without its line end.
  void Apply(std::string_view line);
  /// The eleven settings, each checked (an invalid or missing one is "@X07"), and the
  /// clear-screen flag.
  output::ColourSettings Settle() const;
  /// True when a BOXCHAR line was seen.
  bool blank_menu_box() const { return blank_menu_box_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
  bool blank_menu_box_ = false;
  bool clear_menu_screen_ = false;
};

}  // namespace kelvo::config
