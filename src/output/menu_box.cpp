#include "output/menu_box.h"

#include <initializer_list>
#include <string>

namespace kelvo::output {
namespace {

// Code page 437 box characters of the menu's header box.
constexpr char kDouble = '\xCD';  // "═"

// `left`, then runs of "═" of the given lengths joined by `joint`, then `right`.
std::string DoubleRule(char left, char joint, char right, std::initializer_list<int> runs) {
  std::string line(1, left);
  bool first = true;
  for (int run : runs) {
    if (!first) line += joint;
    line.append(static_cast<std::size_t>(run), kDouble);
    first = false;
  }
  line += right;
  return line;
}

}  // namespace

MenuBoxStrings MenuBoxStrings::Drawn() {
  MenuBoxStrings box;
  box.top = DoubleRule('\xD5', kDouble, '\xB8', {77});
  box.side = "\xB3";
  box.rule = DoubleRule('\xC6', '\xD1', '\xB5', {6, 34, 14, 20});
  box.bottom = DoubleRule('\xD4', '\xCF', '\xBE', {6, 34, 14, 20});
  return box;
}

MenuBoxStrings MenuBoxStrings::Blank() {
  const MenuBoxStrings drawn = Drawn();
  MenuBoxStrings box;
  box.top = std::string(drawn.top.size(), ' ');
  box.side = std::string(drawn.side.size(), ' ');
  box.rule = std::string(drawn.rule.size(), ' ');
  box.bottom = std::string(drawn.bottom.size(), ' ');
  return box;
}

}  // namespace kelvo::output
