/*
 * Checks the bytes that turn one frame on a terminal into the next. FrameOf takes a snapshot of a
 * Screen, and RenderFrame compares two of them and returns cursor moves, colour sequences and
 * glyphs for the cells that differ, or for the whole screen when the earlier frame is null. That
 * earlier frame must be what the terminal shows now, or cells left out would stay wrong. Some
 * tests compare exact bytes; others feed an AnsiGrid, which also counts scrolls, unknown sequences
 * and raw control bytes.
 */
#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/ansi_grid.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "console/status_screen.h"

namespace kelvo::console {
namespace {

using testing::AnsiGrid;
using testing::ExpectedCell;

// Every cell of `grid` shows the cell of `screen`, and the cursor stands on the screen's.
void ExpectShows(const AnsiGrid& grid, const Screen& screen, bool utf8) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(grid.At(row, column), ExpectedCell(screen.At(row, column), utf8))
          << "row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(grid.cursor_row(), screen.row());
  EXPECT_EQ(grid.cursor_column(), screen.column());
}

TEST(RenderFrameTest, SendsOnlyChangedCellsAndColourChangesThenTheCursor) {
  Screen screen;
  const Frame blank = FrameOf(screen);
  screen.SetColours(14, 1);
  screen.Locate(3, 5);
  screen.Write("Hi");
  screen.Locate(3, 9);
  screen.Write("Yo");
  screen.SetColours(14, 4);
  screen.Write("X");
  screen.Locate(10, 1);
  const Frame next = FrameOf(screen);
  // The colours are sent in full once and stay in force for Yo, since columns 7 and 8 are skipped
  // by a cursor move alone. For the X only the background differs, so 41 is enough. The last move
  // puts the cursor where the model has it.
  EXPECT_EQ(RenderFrame(&blank, next, Glyphs::kAscii),
            "\x1b[3;5H\x1b[0;93;44mHi\x1b[3;9HYo\x1b[41mX\x1b[10;1H");

  EXPECT_EQ(RenderFrame(&next, next, Glyphs::kAscii), "");
  screen.Locate(12, 7);
  EXPECT_EQ(RenderFrame(&next, FrameOf(screen), Glyphs::kAscii), "\x1b[12;7H");
  // The colours alone changing redraws the cell; the pen changes by what differs.
  screen.Locate(3, 5);
  screen.SetColours(31, 1);
  screen.Write("H");
  screen.SetColours(15, 1);
  screen.Write("i");
  // 31 is 15 with blinking, so the step to 15 sends only 25, which ends the blinking. No cursor
  // move follows, because the terminal already stands at column 7, as the model does.
  EXPECT_EQ(RenderFrame(&next, FrameOf(screen), Glyphs::kAscii),
            "\x1b[3;5H\x1b[0;5;97;44mH\x1b[25mi");
}

TEST(RenderFrameTest, MapsEveryPcColourPairToItsAnsiColours) {
  Screen screen;
  const Frame blank = FrameOf(screen);
  for (int foreground = 0; foreground < 32; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      screen.Locate(5, 40);
      screen.SetColours(foreground, background);
      screen.Write("A");
      AnsiGrid grid;
      grid.Feed(RenderFrame(nullptr, blank, Glyphs::kUtf8));
      grid.Feed(RenderFrame(&blank, FrameOf(screen), Glyphs::kUtf8));
      ASSERT_EQ(grid.At(5, 40), ExpectedCell(screen.At(5, 40), true))
          << foreground << " on " << background;
      EXPECT_EQ(grid.unknown, 0);
    }
  }
  // A few by their bytes: brown is yellow, blue is 34, 16 added is blinking.
  struct Case {
    int foreground, background;
    const char* sgr;
  };
  // Bright colours map to 90 to 97, so 9 gives 94 where 1 gives 34. Backgrounds follow the same
  // order as foregrounds, 6 giving 43 and 7 giving 47.
  for (const Case& c :
       {Case{6, 0, "\x1b[0;33;40m"}, Case{1, 7, "\x1b[0;34;47m"}, Case{9, 0, "\x1b[0;94;40m"},
        Case{17, 7, "\x1b[0;5;34;47m"}, Case{8, 6, "\x1b[0;90;43m"}}) {
    Screen one;
    one.SetColours(c.foreground, c.background);
    one.Write("A");
    EXPECT_NE(RenderFrame(&blank, FrameOf(one), Glyphs::kAscii).find(c.sgr), std::string::npos)
        << c.foreground << " on " << c.background;
  }
}

// Every byte of code page 437 shows as its glyph or its stand-in, and no byte the terminal
// takes as a control reaches it, whatever the model holds.
TEST(RenderFrameTest, DrawsCodePage437AsGlyphsOrStandInsAndNeverARawControl) {
  Screen screen;
  screen.SetRegion(1, kRows);
  screen.Locate(2, 1);
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  screen.Write(all);
  for (const bool utf8 : {true, false}) {
    const std::string bytes =
        RenderFrame(nullptr, FrameOf(screen), utf8 ? Glyphs::kUtf8 : Glyphs::kAscii);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Without the cast, a signed char from 0x80 up would be negative and pass for a control
      // below 0x20.
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte < 0x20 || byte == 0x7F) {
        ASSERT_EQ(byte, 0x1B) << "raw control " << int(byte) << " at " << i;
        ASSERT_EQ(bytes[i + 1], '[');
      }
      if (!utf8) {
        ASSERT_LT(byte, 0x80) << i;
      }
    }
    AnsiGrid grid;
    grid.Feed(bytes);
    ExpectShows(grid, screen, utf8);
    EXPECT_EQ(grid.control_bytes, 0);
    EXPECT_EQ(grid.unknown, 0);
  }
  AnsiGrid grid;
  grid.Feed(RenderFrame(nullptr, FrameOf(screen), Glyphs::kUtf8));
  // This undoes the layout of the 256 bytes written from row 2 on: 0xB3 is 179, two full rows of
  // 80 and 19 more, so it stands on row 4, column 20.
  auto glyph_of = [&grid](int byte) {
    return grid.At(2 + byte / kColumns, 1 + byte % kColumns).glyph;
  };
  EXPECT_EQ(glyph_of(0xB3), "│");
  EXPECT_EQ(glyph_of(0x1B), "←");
  EXPECT_EQ(glyph_of(0x07), "•");
}

TEST(RenderFrameTest, TheBottomRightCellNeverScrollsTheTerminal) {
  Screen screen;
  const Frame blank = FrameOf(screen);
  screen.SetRegion(1, kRows);
  screen.Locate(25, 80);
  screen.Write("Z");
  // Automatic wrap is turned off for the last cell, since a terminal that wraps at once would
  // scroll there, and turned on again straight after it.
  EXPECT_EQ(RenderFrame(&blank, FrameOf(screen), Glyphs::kAscii),
            "\x1b[25;80H\x1b[0;37;40m\x1b[?7lZ\x1b[?7h\x1b[25;80H");

  // A full screen of text drawn on a terminal that wraps as soon as column 80 is written.
  for (int row = 1; row <= kRows; ++row) {
    screen.Locate(row, 1);
    screen.Write(std::string(kColumns, static_cast<char>('A' + row)));
  }
  screen.Locate(1, 1);
  AnsiGrid grid;
  grid.Feed(RenderFrame(nullptr, FrameOf(screen), Glyphs::kAscii));
  EXPECT_EQ(grid.scrolls, 0);
  EXPECT_TRUE(grid.auto_margins);
  ExpectShows(grid, screen, false);
}

TEST(RenderFrameTest, SendsAColourSequenceOnlyWhereTheColoursChange) {
  Screen screen;
  DrawStatusScreen(screen);
  int changes = 0;
  const Cell* before = nullptr;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      // The first cell counts as a change, and the comparison carries on across row ends, as the
      // pen does in a full drawing.
      if (!before || before->foreground != cell.foreground ||
          before->background != cell.background) {
        ++changes;
      }
      before = &cell;
    }
  }
  AnsiGrid grid;
  grid.Feed(RenderFrame(nullptr, FrameOf(screen), Glyphs::kUtf8));
  ExpectShows(grid, screen, true);
  EXPECT_EQ(grid.sgr_sequences, changes);
}

// Random writes, scrolls and cursor moves: after every change, a terminal that was shown
// the earlier frames and is sent only the difference shows the model exactly.
TEST(RenderFrameTest, DifferencesKeepATerminalEqualToTheModel) {
  // The fixed seed gives the same steps at each run with the same library, so the step number of a
  // failure can be repeated.
  std::mt19937 random(4711);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Screen screen;
  AnsiGrid grid;
  Frame shown = FrameOf(screen);
  grid.Feed(RenderFrame(nullptr, shown, Glyphs::kUtf8));
  for (int step = 0; step < 400; ++step) {
    screen.SetColours(pick(0, 31), pick(0, 7));
    switch (pick(0, 3)) {
      case 0:
        screen.SetRegion(pick(1, 12), pick(13, 25));
        screen.LineEnd();
        break;
      case 1:
        screen.Locate(pick(1, 25), pick(1, 80));
        break;
      default: {
        std::string text(static_cast<std::size_t>(pick(1, 90)), ' ');
        for (char& ch : text) ch = static_cast<char>(pick(0, 255));
        screen.Write(text);
      }
    }
    const Frame next = FrameOf(screen);
    grid.Feed(RenderFrame(&shown, next, Glyphs::kUtf8));
    shown = next;
    // An ASSERT inside ExpectShows leaves only that function; this macro makes it end the test at
    // the first bad step.
    ASSERT_NO_FATAL_FAILURE(ExpectShows(grid, screen, true)) << "step " << step;
  }
  // Scrolls of the model have to reach the terminal as redrawn cells, not as a scroll of the
  // terminal itself.
  EXPECT_EQ(grid.scrolls, 0);
  EXPECT_EQ(grid.unknown, 0);
  EXPECT_EQ(grid.control_bytes, 0);
}

}  // namespace
}  // namespace kelvo::console
