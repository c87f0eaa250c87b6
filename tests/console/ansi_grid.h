#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"

namespace kelvo::testing {

/// What a terminal cell shows: its character (UTF-8) and its SGR colour codes.
struct AnsiCell {
  std::string glyph = " ";
  int foreground = 39;  ///< 30-37, 90-97, or 39 for the terminal's default
  int background = 49;  ///< 40-47, or 49 for the terminal's default
  bool blink = false;
  bool operator==(const AnsiCell&) const = default;
};

/// Shows a cell in test failures as its glyph and SGR colours.
inline void PrintTo(const AnsiCell& cell, std::ostream* out) {
  *out << "'" << cell.glyph << "' " << cell.foreground << "/" << cell.background
       << (cell.blink ? " blink" : "");
}

/// The SGR foreground codes of the PC colours 0 to 15 (PC brown is ANSI yellow).
inline constexpr std::array<int, 16> kPcForegroundSgr = {30, 34, 32, 36, 31, 35, 33, 37,
                                                         90, 94, 92, 96, 91, 95, 93, 97};
/// The SGR background codes of the PC colours 0 to 7.
inline constexpr std::array<int, 8> kPcBackgroundSgr = {40, 44, 42, 46, 41, 45, 43, 47};

/// How a model cell should look on the terminal.
inline AnsiCell ExpectedCell(const console::Cell& cell, bool utf8) {
  AnsiCell want;
  want.glyph =
      utf8 ? console::Cp437ToUtf8(cell.byte) : std::string(1, console::Cp437ToAscii(cell.byte));
  want.foreground = kPcForegroundSgr[cell.foreground & 15];
  want.background = kPcBackgroundSgr[cell.background & 7];
  want.blink = (cell.foreground & 16) != 0;
  return want;
}

/// A terminal of 80 x 25 cells that takes the sequences Kelvo sends: cursor position,
/// clearing, SGR colours and blink, automatic margins, cursor visibility. It wraps eagerly:
/// a character written in column 80 with automatic margins on moves the cursor on at once,
/// scrolling from row 25, as the least forgiving terminals do. Anything else it is sent is
/// counted as unknown.
class AnsiGrid {
 public:
  /// Interprets `bytes`.
  void Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        i = Sequence(bytes, i);
      } else if (byte < 0x20 || byte == 0x7F) {
        ++control_bytes;
        ++i;
      } else {
        const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        Put(std::string(bytes.substr(i, length)));
        i += length;
      }
    }
  }

  /// The cell at (row, column), counted from 1.
  const AnsiCell& At(int row, int column) const { return cells_[row - 1][column - 1]; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  /// The colours that the next character would get.
  const AnsiCell& pen() const { return pen_; }

  int scrolls = 0;        ///< times the content moved up
  int unknown = 0;        ///< sequences it does not know
  int control_bytes = 0;  ///< raw control bytes other than ESC
  int sgr_sequences = 0;  ///< SGR sequences received
  bool cursor_shown = true;
  bool auto_margins = true;

 private:
  void Put(std::string glyph) {
    AnsiCell cell = pen_;
    cell.glyph = std::move(glyph);
    cells_[row_ - 1][column_ - 1] = cell;
    if (column_ < console::kColumns) {
      ++column_;
    } else if (auto_margins) {
      column_ = 1;
      if (row_ < console::kRows) {
        ++row_;
      } else {
        for (int row = 1; row < console::kRows; ++row) cells_[row - 1] = cells_[row];
        cells_[console::kRows - 1] = {};
        ++scrolls;
      }
    }
  }

  // Interprets the sequence at `start` (an ESC); returns the index after it.
  std::size_t Sequence(std::string_view bytes, std::size_t start) {
    std::size_t i = start + 1;
    if (i >= bytes.size() || bytes[i] != '[') {
      ++unknown;
      return i;
    }
    ++i;
    const bool private_mode = i < bytes.size() && bytes[i] == '?';
    if (private_mode) ++i;
    std::vector<int> params(1, 0);
    bool any = false;
    while (i < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) {
      if (bytes[i] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + (bytes[i] - '0');
        any = true;
      }
      ++i;
    }
    if (i >= bytes.size()) {
      ++unknown;
      return i;
    }
    const char final_byte = bytes[i];
    if (private_mode) {
      Mode(params, final_byte);
    } else if (final_byte == 'H') {
      row_ = std::clamp(any ? params[0] : 1, 1, console::kRows);
      column_ = std::clamp(params.size() > 1 && params[1] ? params[1] : 1, 1, console::kColumns);
    } else if (final_byte == 'J' && any && params[0] == 2) {
      for (auto& row : cells_) row.fill(AnsiCell{" ", 39, pen_.background, false});
    } else if (final_byte == 'm') {
      ++sgr_sequences;
      for (int code : params) Sgr(code);
    } else {
      ++unknown;
    }
    return i + 1;
  }

  void Mode(const std::vector<int>& params, char final_byte) {
    const bool set = final_byte == 'h';
    if (params.size() != 1 || (final_byte != 'h' && final_byte != 'l')) {
      ++unknown;
    } else if (params[0] == 7) {
      auto_margins = set;
    } else if (params[0] == 25) {
      cursor_shown = set;
    } else {
      ++unknown;
    }
  }

  void Sgr(int code) {
    if (code == 0) {
      pen_ = AnsiCell{};
    } else if (code == 5) {
      pen_.blink = true;
    } else if (code == 25) {
      pen_.blink = false;
    } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97) || code == 39) {
      pen_.foreground = code;
    } else if ((code >= 40 && code <= 47) || code == 49) {
      pen_.background = code;
    } else {
      ++unknown;
    }
  }

  std::array<std::array<AnsiCell, console::kColumns>, console::kRows> cells_{};
  AnsiCell pen_;
  int row_ = 1, column_ = 1;
};

/// The cells of a tmux pane's capture with colours (`capture-pane -p -e`): one line of
/// cells per row, with the colour changes from cell to cell.
inline AnsiGrid GridOfCapture(std::string_view capture) {
  AnsiGrid grid;
  grid.Feed("\x1b[?7l");
  std::size_t start = 0;
  for (int row = 1; row <= console::kRows && start < capture.size(); ++row) {
    const std::size_t end = std::min(capture.find('\n', start), capture.size());
    grid.Feed("\x1b[" + std::to_string(row) + ";1H");
    grid.Feed(capture.substr(start, end - start));
    start = end + 1;
  }
  return grid;
}

}  // namespace kelvo::testing
