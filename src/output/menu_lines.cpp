/*
 * Builds the bytes of the menu file part by part, from values passed in and with no state of its
 * own. Directory, subtotal and totals lines are laid out separately but share columns: the files
 * field starts at visible column 47, counted from 0, and the bytes field 6 columns after it ends.
 * A change to the blanks or captions of one must be matched in the others.
 */
#include "output/menu_lines.h"

#include <string>
#include <string_view>

#include "output/number_field.h"
#include "output/text_fields.h"
#include "text/cp437.h"

namespace kelvo::output {
namespace {

using text::kLineEnd;

// The totals box frame: a corner, 68 x "─", a corner (70 characters).
std::string TotalsFrame(char left, char right) {
  std::string line(1, left);
  line.append(68, text::kHorizontal);
  line += right;
  return line;
}

// A line of the totals box: six blanks in normal colour, then the framed content.
std::string TotalsBoxLine(const ColourSettings& colours, std::string_view content) {
  // The normal colour comes first so that the six blanks of indent do not show the frame's
  // background.
  std::string line = kNormalColour;
  line.append(6, ' ');
  line += colours.box_bottom;
  line += content;
  line += kNormalColour;
  line += kLineEnd;
  return line;
}

// Number part of a directory line: "   ", the number in "###", ". "; eight blanks for 0.
std::string NumberPart(double dir_number) {
  if (dir_number == 0) return std::string(8, ' ');
  return "   " + FormatNumberField(dir_number, kDirNumberPicture) + ". ";
}

}  // namespace

std::string MenuOpening(bool clear_menu_screen) {
  // The longer text repeats kMenuClearScreen after "@X00", so the two must change together.
  return clear_menu_screen ? "@X00@X07@CLS@@XFF" : "@X00";
}

std::string MenuHead(const ColourSettings& colours, const MenuBoxStrings& box,
                     std::string_view bbs_name) {
  const std::string& frame = colours.box_top;
  // Each bar sets the frame colour again because the cell before it has changed the colour.
  const std::string bar = frame + box.side;
  const std::string end = std::string(kNormalColour) + std::string(kLineEnd);
  std::string head;
  head += frame + box.top + end;
  head += bar + colours.bbs_name + Centre(bbs_name, 77) + bar + end;
  head += frame + box.rule + end;
  // The four captions are 6, 34, 14 and 20 characters wide, the same as the runs between the
  // joints of the box's rules.
  head += bar + colours.box_titles + " Dir #";
  head += bar + colours.box_titles + " Description                      ";
  head += bar + colours.box_titles + "     Files    ";
  head += bar + colours.box_titles + "        Bytes       ";
  head += bar + end;
  head += frame + box.bottom + end;
  head += MenuBlankLine();
  return head;
}

std::string MenuRow(const ColourSettings& colours, double dir_number, std::string_view description,
                    double files, double bytes) {
  // A row has no bars: 8 columns of number, 36 of description and 3 blanks lead to the files field
  // at column 47.
  std::string line = colours.dir_number + NumberPart(dir_number);
  line += colours.description + " " + PadOrCut(description, 35);
  line += colours.files + "   " + FormatNumberField(files, kFilesPicture) + "    ";
  line += colours.bytes + "  " + FormatNumberField(bytes, kBytesPicture) + "      ";
  line += kNormalColour;
  line += kLineEnd;
  return line;
}

std::string MenuBlankLine() { return std::string(kNormalColour) + " " + std::string(kLineEnd); }

std::string MenuMessageLine(const ColourSettings& colours, std::string_view config_line) {
  // Columns 3 and 4 of the line are skipped: the text shown is its columns 5 to 81.
  const std::string text = PadOrCut(config_line.substr(config_line.size() < 2 ? 0 : 2), 79);
  // The padding to 79 makes this second cut valid for any input and leaves 77 characters. ";M
  // Hello" loses ";M", then two blanks, and shows "Hello" with 72 blanks after it.
  std::string line = colours.message + text.substr(2);
  line += kNormalColour;
  line += kLineEnd;
  return line;
}

std::string MenuSubtotalLine(const ColourSettings& colours, double files, double bytes) {
  std::string line = kNormalColour;
  line.append(8, ' ');
  // 8 blanks, 12 characters of caption and 27 blanks reach column 47, under the files of the rows.
  line += colours.subtotal + " (SubTotals)" + std::string(27, ' ');
  line += FormatNumberField(files, kFilesPicture) + std::string(6, ' ');
  line += FormatNumberField(bytes, kBytesPicture);
  line += kNormalColour;
  line += kLineEnd;
  return line;
}

std::string MenuTotalsBox(const ColourSettings& colours, double files, double bytes) {
  // The text between the bars must fill the frame's 68 columns: 8 of caption, 32, 6 and 2 blanks
  // leave 20 for the two numbers together. With the indent of 6 and the bar, the files field again
  // starts at column 47.
  std::string content = text::kVertical + colours.totals + "  Totals" + std::string(32, ' ');
  content += FormatNumberField(files, kFilesPicture) + std::string(6, ' ');
  content += FormatNumberField(bytes, kBytesPicture) + "  " + colours.box_bottom + text::kVertical;
  std::string box = MenuBlankLine();
  box += TotalsBoxLine(colours, TotalsFrame(text::kTopLeft, text::kTopRight));
  box += TotalsBoxLine(colours, content);
  box += TotalsBoxLine(colours, TotalsFrame(text::kBottomLeft, text::kBottomRight));
  return box;
}

// Carries no line end, unlike the menu's lines.
std::string MenuClosing() { return "@XFF"; }

}  // namespace kelvo::output
