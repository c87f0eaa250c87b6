#include "console/status_screen.h"

#include <initializer_list>
#include <string>

#include "text/cp437.h"

namespace kelvo::console {

namespace {

// The header frame: double rules between single bars.
constexpr char kDouble = text::kDoubleHorizontal;
constexpr char kBar = text::kVertical;
constexpr char kTopLeft = text::kDoubleTopLeft;
constexpr char kTopRight = text::kDoubleTopRight;
constexpr char kLeftTee = text::kDoubleLeftTee;
constexpr char kRightTee = text::kDoubleRightTee;
constexpr char kDownTee = text::kDoubleDownTee;
constexpr char kUpTee = text::kDoubleUpTee;
constexpr char kBottomLeft = text::kDoubleBottomLeft;
constexpr char kBottomRight = text::kDoubleBottomRight;

// The rows of the progress table and the status window.
constexpr int kTableTop = 8;
constexpr int kTableBottom = 22;
constexpr int kStatusRow = 24;

struct Repeat {
  char ch;
  int count;
};

std::string Line(std::initializer_list<Repeat> runs) {
  std::string line;
  for (const Repeat& run : runs) line.append(static_cast<std::size_t>(run.count), run.ch);
  return line;
}

// The seven frame lines of the header box, 78 characters each.
void WriteFrame(Screen& screen) {
  // clang-format off
  const std::string lines[] = {
      Line({{kTopLeft, 1}, {kDouble, 76}, {kTopRight, 1}}),
      Line({{kBar, 1}, {' ', 76}, {kBar, 1}}),
      Line({{kLeftTee, 1}, {kDouble, 36}, {kDownTee, 1}, {kDouble, 39}, {kRightTee, 1}}),
      Line({{kBar, 1}, {' ', 36}, {kBar, 1}, {' ', 39}, {kBar, 1}}),
      Line({{kLeftTee, 1}, {kDouble, 5}, {kDownTee, 1}, {kDouble, 24}, {kDownTee, 1},
            {kDouble, 5}, {kUpTee, 1}, {kDouble, 17}, {kDownTee, 1}, {kDouble, 7},
            {kDownTee, 1}, {kDouble, 13}, {kRightTee, 1}}),
      Line({{kBar, 1}, {' ', 5}, {kBar, 1}, {' ', 24}, {kBar, 1}, {' ', 23}, {kBar, 1},
            {' ', 7}, {kBar, 1}, {' ', 13}, {kBar, 1}}),
      Line({{kBottomLeft, 1}, {kDouble, 5}, {kUpTee, 1}, {kDouble, 24}, {kUpTee, 1},
            {kDouble, 23}, {kUpTee, 1}, {kDouble, 7}, {kUpTee, 1}, {kDouble, 13},
            {kBottomRight, 1}}),
  };
  // clang-format on
  for (const std::string& line : lines) {
    screen.Write(line);
    screen.LineEnd();
  }
}

void WriteAt(Screen& screen, int row, int column, std::string_view text) {
  screen.Locate(row, column);
  screen.Write(text);
}

// The title, the two field captions and the captions of the table's columns.
void WriteCaptions(Screen& screen) {
  screen.SetColours(15, 0);
  WriteAt(screen, 2, 34, "Kelvo 2.0");
  screen.SetColours(10, 0);
  WriteAt(screen, 4, 6, "Conference Area: ");
  WriteAt(screen, 4, 44, "Menu: ");
  screen.SetColours(13, 0);
  WriteAt(screen, 6, kTableNumberColumn, "Dir");
  WriteAt(screen, 6, kTableNameColumn, "Dir Filename");
  WriteAt(screen, 6, kTableDescriptionColumn + 3, "Dir Description");
  WriteAt(screen, 6, kTableFilesColumn + 1, "Files");
  WriteAt(screen, 6, kTableBytesColumn + 4, "Bytes");
}

}  // namespace

void DrawStatusScreen(Screen& screen) {
  screen.SetColours(9, 0);
  screen.SetRegion(1, 24);
  screen.ClearRegion();
  WriteFrame(screen);
  WriteCaptions(screen);
  // The grey bar of the status window, columns 2 to 78.
  screen.SetColours(0, 7);
  WriteAt(screen, kStatusRow, 2, std::string(77, ' '));
}

void ShowProgress(Screen& screen, std::string_view message) {
  int row = screen.row();
  screen.SetRegion(1, kRows);
  // The rest of the row stays as it was; a message of more than 79 characters runs on
  // into row 25 and its line end scrolls the whole screen.
  WriteAt(screen, kStatusRow, 2, message);
  screen.LineEnd();
  screen.SetRegion(kTableTop, kTableBottom);
  if (row < kTableTop || row > kTableBottom) row = kTableBottom;
  screen.Locate(row, 1);
}

void ShowTableRow(Screen& screen, std::string_view number, std::string_view listing_name,
                  std::string_view description) {
  screen.SetColours(14, 0);
  WriteAt(screen, 0, kTableNumberColumn, number);
  WriteAt(screen, 0, kTableNameColumn, listing_name);
  WriteAt(screen, 0, kTableDescriptionColumn, description.substr(0, kTableDescriptionWidth));
}

void ShowTableCounts(Screen& screen, std::string_view files, std::string_view bytes) {
  screen.SetColours(14, 0);
  WriteAt(screen, 0, kTableFilesColumn, files);
  WriteAt(screen, 0, kTableBytesColumn, bytes);
}

void ShowTableMissing(Screen& screen, std::string_view description) {
  screen.SetColours(2, 0);
  WriteAt(screen, 0, kTableDescriptionColumn, description);
  // Each 0 stands one column left of where a count's last digit goes.
  screen.SetColours(14, 0);
  WriteAt(screen, 0, kTableFilesColumn + 5, " 0 ");
  WriteAt(screen, 0, kTableBytesColumn + 10, " 0 ");
}

void EndTableRow(Screen& screen) {
  WriteAt(screen, 0, 79, " ");
  screen.LineEnd();
}

void WriteOnErrorLine(Screen& screen, std::string_view report) {
  screen.Locate(23, 2);
  WriteAtCursor(screen, report);
}

void WriteAtCursor(Screen& screen, std::string_view text) {
  screen.Write(text);
  screen.LineEnd();
}

void ShowProcessing(Screen& screen) {
  ShowProgress(screen, std::string(30, ' ') + "Processing..." + std::string(16, ' '));
}

}  // namespace kelvo::console
