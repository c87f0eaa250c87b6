#include "config/colour_lines.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "text/upper_case.h"

namespace kelvo::config {
namespace {

using output::ColourSettings;

struct Setting {
  std::string_view keyword;
  std::string ColourSettings::*field;
};

// The eleven settings in the order in which they are checked.
constexpr std::array<Setting, 11> kSettings{{
    {"BOXTOP", &ColourSettings::box_top},
    {"BBSNAME", &ColourSettings::bbs_name},
    {"BOXTITLES", &ColourSettings::box_titles},
    {"DIRNUMBER", &ColourSettings::dir_number},
    {"DESCRIPTION", &ColourSettings::description},
    {"FILES", &ColourSettings::files},
    {"BYTES", &ColourSettings::bytes},
    {"BOXBOTTOM", &ColourSettings::box_bottom},
    {"TOTALS", &ColourSettings::totals},
    {";S", &ColourSettings::subtotal},
    {";M", &ColourSettings::message},
}};

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool IsColourKeyword(std::string_view keyword) {
  for (const Setting& setting : kSettings) {
    if (setting.keyword == keyword) return true;
  }
  return false;
}

int CheckColourCode(std::string& code) {
  code = text::UpperCase(code);
  if (code.size() != 4) return 1;
  const std::string_view pair = std::string_view(code).substr(2);
  if (pair == "00" || pair == "FF") code.replace(2, 2, "07");
  const bool valid = code[0] == '@' && code[1] == 'X' && IsHexDigit(code[2]) && IsHexDigit(code[3]);
  return valid ? 0 : 1;
}

void ColourLines::Apply(std::string_view line) {
  // KEYWORD=VALUE: the keyword loses its leading blanks only; the value is the four
  // characters after the first "=", taken only when there are four.
  const std::size_t equals = line.find('=');
  if (equals != std::string_view::npos) {
    std::string keyword = text::UpperCase(line.substr(0, equals));
    keyword.erase(0, keyword.find_first_not_of(' '));
    const std::string_view value = line.substr(equals + 1);
    if (value.size() >= 4 && IsColourKeyword(keyword)) {
      values_.insert_or_assign(std::move(keyword), std::string(value.substr(0, 4)));
    }
  }
  if (line.substr(0, 7) == "BOXCHAR") blank_menu_box_ = true;
  if (text::UpperCase(line).find("CLEAR ") != std::string::npos) clear_menu_screen_ = true;
}

output::ColourSettings ColourLines::Settle() const {
  output::ColourSettings settled;
  for (const Setting& setting : kSettings) {
    // A setting the file never gave holds no code, fails the check and so is normal.
    const auto found = values_.find(setting.keyword);
    std::string code = found != values_.end() ? found->second : std::string();
    if (CheckColourCode(code) != 0) code = output::kNormalColour;
    settled.*setting.field = code;
  }
  settled.clear_menu_screen = clear_menu_screen_;
  return settled;
}

}  // namespace kelvo::config
