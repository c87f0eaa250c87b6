/*
 * Makes the frame strings of the menu's header box, either drawn or as blanks. Both sets have the
 * same lengths, so the box text keeps its columns whichever is used. CP437 takes one byte per
 * character, so a string's size is also its width.
 */
#include "output/menu_box.h"

#include <initializer_list>
#include <string>

#include "text/cp437.h"

namespace kelvo::output {
namespace {

constexpr char kDouble = text::kDoubleHorizontal;

// `left`, then runs of "═" of the given lengths joined by `joint`, then `right`.
std::string DoubleRule(char left, char joint, char right, std::initializer_list<int> runs) {
  // The width is the runs plus one joint between neighbours plus two ends: 6 + 34 + 14 + 20, 3
  // joints and 2 ends make 79.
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
  // A single run has no neighbour, so the joint passed here is not drawn; 77 and two corners make
  // 79.
  box.top = DoubleRule(text::kDoubleTopLeft, kDouble, text::kDoubleTopRight, {77});
  box.side = std::string(1, text::kVertical);
  box.rule = DoubleRule(text::kDoubleLeftTee, text::kDoubleDownTee, text::kDoubleRightTee,
                        {6, 34, 14, 20});
  box.bottom = DoubleRule(text::kDoubleBottomLeft, text::kDoubleUpTee, text::kDoubleBottomRight,
                          {6, 34, 14, 20});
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
