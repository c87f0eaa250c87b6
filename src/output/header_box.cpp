/*
 * Builds a directory's header as one string: an optional lead-in line, then a box of nine lines.
 * HeaderFileContent alternates rules, which FrameLine wraps in the frame colour, with lines of
 * cells, which BoxLine gathers one after the other. The two kinds must agree column by column:
 * each comes to 78 visible characters, and the tees of a rule sit at the bars of the cell lines
 * above and below it. Colour codes add bytes but no width, so only the text counts when a cell
 * changes.
 */
#include "output/header_box.h"

#include <string>
#include <string_view>

#include "output/number_field.h"
#include "output/text_fields.h"
#include "text/cp437.h"

namespace kelvo::output {
namespace {

using text::kLineEnd;
constexpr char kDouble = text::kDoubleHorizontal;
constexpr char kSingle = text::kHorizontal;
constexpr char kBar = text::kVertical;
constexpr char kTeeDown = text::kDownTee;
constexpr char kTeeUp = text::kUpTee;

std::string Run(char c, std::size_t count) { return std::string(count, c); }

// The five fixed frame lines, 78 characters each.
std::string BoxTop() { return text::kDoubleTopLeft + Run(kDouble, 76) + text::kDoubleTopRight; }
// The runs of 8 and 67 are the widths of the number and description cells below, which puts the
// tee at column 9, counted from 0.
std::string BoxRule() {
  return text::kDoubleLeftTee + Run(kDouble, 8) + text::kDoubleDownTee + Run(kDouble, 67) +
         text::kDoubleRightTee;
}
// The up tee at column 9 ends the bar of the number line; the down tees at 24 and 46 start the
// bars of the counts line.
std::string BoxMidRule() {
  return text::kLeftTee + Run(kSingle, 8) + kTeeUp + Run(kSingle, 14) + kTeeDown +
         Run(kSingle, 21) + kTeeDown + Run(kSingle, 30) + text::kRightTee;
}
// Down tees at 13, 22 and 32 start the caption bars, up tees at 24 and 46 end those of the counts
// line. The single dash fills column 23 between two neighbouring tees.
std::string BoxTitleRule() {
  return text::kLeftTee + Run(kSingle, 12) + kTeeDown + Run(kSingle, 8) + kTeeDown + kSingle +
         kTeeUp + Run(kSingle, 7) + kTeeDown + Run(kSingle, 13) + kTeeUp + Run(kSingle, 30) +
         text::kRightTee;
}
std::string BoxBottom() {
  return text::kBottomLeft + Run(kSingle, 12) + kTeeUp + Run(kSingle, 8) + kTeeUp +
         Run(kSingle, 9) + kTeeUp + Run(kSingle, 44) + text::kBottomRight;
}

// Assembles one box line of cells, each a bar in the frame colour and a coloured text; the
// line ends with a closing bar, the normal colour and CR LF.
class BoxLine {
 public:
  explicit BoxLine(const ColourSettings& colours) : colours_(colours) {}

  /// A bar in the frame colour followed by `text` in `colour`.
  BoxLine& Cell(const std::string& colour, std::string_view text) {
    // The text is copied here, so a cell may be given a temporary string.
    line_ += colours_.box_top + kBar + colour;
    line_ += text;
    return *this;
  }
  /// The closing bar, the normal colour and the line end.
  std::string End() {
    line_ += colours_.box_top + kBar;
    line_ += kNormalColour;
    line_ += kLineEnd;
    return line_;
  }

 private:
  // Held by reference: the colours must outlive the BoxLine, which they do while it is a temporary
  // within one expression.
  const ColourSettings& colours_;
  std::string line_;
};

std::string FrameLine(const ColourSettings& colours, const std::string& frame) {
  return colours.box_top + frame + kNormalColour + std::string(kLineEnd);
}

std::string TwoDigits(int value) {
  // Negative values become 0 and only the last two digits are kept, so 105 gives "05" and the
  // result is two characters for any int.
  const int v = value < 0 ? 0 : value % 100;
  return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// Line 6: files, bytes and the time of writing.
std::string CountsLine(const ColourSettings& colours, const HeaderValues& values,
                       const platform::LocalTime& when) {
  const std::string& titles = colours.box_titles;
  const std::string updated =
      DateText(when.year, when.month, when.day) + "  " + AmPmTime(when.hour, when.minute) + "  ";
  // The last cell must fill 30 columns: 10 for its caption, 8 for the date, 8 for the time and two
  // pairs of blanks.
  return BoxLine(colours)
      .Cell(titles, " # of Files: " + FormatNumberField(values.files, kFilesPicture) + "   ")
      .Cell(titles, " Bytes:" + FormatNumberField(values.bytes, kBytesPicture) + " ")
      .Cell(titles, " Updated: " + updated)
      .End();
}

std::string CaptionsLine(const ColourSettings& colours) {
  const std::string& titles = colours.box_titles;
  return BoxLine(colours)
      .Cell(titles, "  Filename  ")
      .Cell(titles, "  Size  ")
      .Cell(titles, "  Date   ")
      .Cell(titles, " Description                                ")
      .End();
}

}  // namespace

std::string AmPmTime(int hour, int minute) {
  // Chosen before the hour is reduced, or 13 would turn into 1 and read "am". Hour 12 is not
  // reduced and gives "12:mm pm".
  const char* suffix = hour < 12 ? " am" : " pm";
  if (hour > 12) hour -= 12;
  return TwoDigits(hour) + ":" + TwoDigits(minute) + suffix;
}

std::string DateText(int year, int month, int day) {
  // The added 100 keeps a negative year's remainder in 0 to 99: -1 gives 99, where TwoDigits alone
  // would give "00".
  const int yy = ((year % 100) + 100) % 100;
  return TwoDigits(month) + "/" + TwoDigits(day) + "/" + TwoDigits(yy);
}

std::string HeaderFileContent(const ColourSettings& colours, const HeaderValues& values,
                              const platform::LocalTime& when) {
  std::string content;
  if (!values.header_text.empty()) {
    content += values.header_text;
    content += kLineEnd;
  }
  // The name is centred in 77 characters, as in the menu, and shown without its last one.
  const std::string name = Centre(values.bbs_name, 77).substr(0, 76);
  const std::string number = " Dir" + FormatNumberField(values.dir_number, kDirNumberPicture) + " ";
  content += FrameLine(colours, BoxTop());
  content += BoxLine(colours).Cell(colours.bbs_name, name).End();
  content += FrameLine(colours, BoxRule());
  content += BoxLine(colours)
                 .Cell(colours.box_titles, number)
                 .Cell(colours.box_titles, PadOrCut(values.description, 67))
                 .End();
  content += FrameLine(colours, BoxMidRule());
  content += CountsLine(colours, values, when);
  content += FrameLine(colours, BoxTitleRule());
  content += CaptionsLine(colours);
  content += FrameLine(colours, BoxBottom());
  return content;
}

}  // namespace kelvo::output
