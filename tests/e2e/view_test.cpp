// kelvo-view on the demo board's menu and header files and on a file of every code form:
// in a real 80 x 25 terminal (a tmux pane), piped, as plain text, and with bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/ansi_grid.h"
#include "e2e/tmux_pane.h"
#include "e2e/view_board.h"
#include "view/laid_rows.h"

namespace kelvo::e2e {
namespace {

using testing::AnsiCell;

// How a pane shows `rows` written one per line from its top row: once they no longer fit,
// the last ones, above the empty row the cursor ends on.
PaneCells PaneOf(const std::vector<view::Row>& rows, bool utf8) {
  std::vector<std::vector<AnsiCell>> pane(console::kRows, std::vector<AnsiCell>(console::kColumns));
  const std::size_t shown = std::min<std::size_t>(rows.size(), console::kRows - 1);
  for (std::size_t row = 0; row < shown; ++row) {
    const view::Row& cells = rows[rows.size() - shown + row];
    for (int column = 0; column < console::kColumns; ++column) {
      pane[row][column] = testing::ExpectedCell(cells[column], utf8);
    }
  }
  return pane;
}

AnsiCell Shows(const std::string& glyph, int foreground, int background, bool blink = false) {
  return AnsiCell{glyph, foreground, background, blink};
}

class ViewTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveCommand("tmux")) GTEST_SKIP() << "tmux is not installed";
  }

  // The pane after kelvo-view has shown `file` (run as `command`, where FILE stands for
  // the file), checked against the model of the file's rows.
  PaneCells ShowIn(const std::string& file, const std::string& locale,
                   const std::string& command = "FILE") {
    std::string arguments = command;
    arguments.replace(arguments.find("FILE"), 4, Quote(file));
    TmuxPane pane(board_, arguments, {locale, false, 80, 25, KELVO_VIEW_BINARY});
    EXPECT_TRUE(pane.started());
    EXPECT_EQ(pane.WaitForExit(), 0);
    const auto want = PaneOf(view::LaidRows(board_.Read(file)), locale != "C");
    ExpectPaneShows(pane, want);
    return want;
  }

  ViewBoard board_;
};

TEST_F(ViewTerminalTest, TheDemoMenuShowsInTheColoursOfItsCodes) {
  for (const std::string locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    const auto pane = ShowIn("MENU.TXT", locale);
    const bool utf8 = locale != "C";
    // 26 rows: the last 24 are on view, from the menu's third row on.
    EXPECT_EQ(pane[0][0], Shows(utf8 ? "\u255E" : "+", 97, 44));
    // The column titles in BOXTITLES=@X3F, the ";M" line in ;M=@X0E, a directory row's
    // number in DIRNUMBER=@X0E, its files in FILES=@X0B and its bytes in BYTES=@X0A; the
    // totals box in @X07 with its caption in TOTALS=@X0F.
    EXPECT_EQ(pane[1][2], Shows("D", 97, 46));
    EXPECT_EQ(pane[4][0], Shows("T", 93, 40));
    EXPECT_EQ(pane[5][5], Shows("1", 93, 40));
    EXPECT_EQ(pane[5][52], Shows("7", 96, 40));
    EXPECT_EQ(pane[5][72], Shows("4", 92, 40));
    EXPECT_EQ(pane[21][6], Shows(utf8 ? "\u250C" : "+", 37, 40));
    EXPECT_EQ(pane[22][9], Shows("T", 97, 40));
    EXPECT_EQ(pane[24][0], AnsiCell{}) << "the row the cursor ends on";
  }
  // The top of the menu, where it does not scroll away: BOXTOP=@X1F and BBSNAME=@X4E.
  ViewBoard short_menu;
  short_menu.Write("TOP.TXT", board_.Read("MENU.TXT").substr(0, 400));
  TmuxPane pane(short_menu, "TOP.TXT", {"C.UTF-8", false, 80, 25, KELVO_VIEW_BINARY});
  ASSERT_EQ(pane.WaitForExit(), 0);
  const testing::AnsiGrid grid = pane.Grid();
  EXPECT_EQ(grid.At(1, 1), Shows("\u2552", 97, 44));
  EXPECT_EQ(grid.At(2, 32), Shows("K", 93, 41));
  EXPECT_EQ(grid.At(1, 80), Shows(" ", 37, 40));
}

TEST_F(ViewTerminalTest, AHeaderTextAroundAClearShowsInTheColoursItSaved) {
  const auto pane = ShowIn("work/KLV001.001", "C.UTF-8");
  // The greeting is cleared away; the text after the clear is light grey on black (the
  // colours "@X00" kept), not white on white, and the box follows in BOXTOP=@X1F.
  EXPECT_EQ(pane[0][0], Shows("N", 37, 40));
  EXPECT_EQ(pane[0][26], Shows(".", 37, 40));
  EXPECT_EQ(pane[1][0], Shows("\u2552", 97, 44));
  EXPECT_EQ(pane[10], std::vector<AnsiCell>(console::kColumns)) << "nothing under the box";
}

TEST_F(ViewTerminalTest, EveryCodeFormShowsAsTheCodesSay) {
  const auto pane = ShowIn("CODES.TXT", "C.UTF-8");
  EXPECT_EQ(pane[0][0], Shows("L", 97, 44)) << "lower-case hex digits";
  EXPECT_EQ(pane[0][22], Shows("@", 37, 40)) << "a lower-case x is text";
  EXPECT_EQ(pane[1][6], Shows("@", 93, 41)) << "a bad code is text";
  EXPECT_EQ(pane[2][10], Shows("@", 97, 42)) << "@X at the end of a line is text";
  EXPECT_EQ(pane[2][11], Shows("X", 97, 42));
  EXPECT_EQ(pane[3][0], Shows("A", 97, 42)) << "the colours go on past the line end";
  EXPECT_EQ(pane[3][7], Shows("@", 97, 42)) << "a lone @";
  EXPECT_EQ(pane[3][17], Shows("\u2190", 97, 42)) << "an escape byte shows as its glyph";
  EXPECT_EQ(pane[4][10], Shows("r", 93, 44)) << "restored after a save";
  EXPECT_EQ(pane[5][0], Shows("B", 93, 44, true)) << "a background of 9 blinks on blue";
  EXPECT_EQ(pane[6][0], Shows("@", 37, 40)) << "a code cut short by the end of the file";
}

TEST_F(ViewTerminalTest, ANarrowTerminalIsToldOfButStillGetsTheRows) {
  TmuxPane pane(board_, "CODES.TXT", {"C.UTF-8", false, 60, 20, KELVO_VIEW_BINARY});
  ASSERT_EQ(pane.WaitForExit(), 0);
  const std::string text = pane.History();
  EXPECT_TRUE(
      text.starts_with("kelvo-view: the terminal is 60 columns wide; a caller's screen has 80\n"))
      << text;
  EXPECT_NE(text.find("Blinks on blue"), std::string::npos) << text;
}

TEST_F(ViewTerminalTest, PipedItSendsTheSameColouredRows) {
  ShowIn("MENU.TXT", "C.UTF-8", "FILE | cat");
  ShowIn("CODES.TXT", "C", "FILE | cat");
}

// Needs no tmux: kelvo-view's standard output is a file.
TEST(ViewOutputTest, PlainTextHasNoEscapeOrControlByte) {
  ViewBoard board;
  ASSERT_EQ(board.View("--plain CODES.TXT work/KLV001.001"), 0);
  const std::string& out = board.out();
  EXPECT_EQ(out.substr(0, out.find("\n", out.find("\n") + 1) + 1),
            "==> CODES.TXT <==\nLower-case digits and @x1Fa lower-case x\n");
  EXPECT_NE(out.find("\n==> work/KLV001.001 <==\nNew files are listed first.\n"),
            std::string::npos);
  EXPECT_EQ(out.find("Welcome"), std::string::npos);
  for (char ch : out) {
    ASSERT_FALSE(static_cast<unsigned char>(ch) < 0x20 && ch != '\n') << int(ch) << "\n" << out;
  }
}

TEST(ViewOutputTest, AFileThatCannotBeReadIsReportedAndTheOthersShown) {
  ViewBoard board;
  EXPECT_EQ(board.View("--plain NOSUCH.TXT menu.txt work"), 0);
  EXPECT_EQ(board.View("--exit-status --plain menu.txt"), 0);
  EXPECT_EQ(board.View("--exit-status --plain NOSUCH.TXT menu.txt work"), 1);
  EXPECT_EQ(board.err(),
            "kelvo-view: NOSUCH.TXT: file not found (error 53)\n"
            "kelvo-view: work: path/file access error (error 75)\n");
  EXPECT_NE(board.out().find("==> menu.txt <==\n"), std::string::npos) << "found in any case";
  EXPECT_NE(board.out().find("Kelvo Demo Board"), std::string::npos);
}

TEST(ViewOutputTest, ABoardShowsItsMenuAndEveryHeaderFileInMenuOrder) {
  ViewBoard board;
  ASSERT_EQ(board.View("--plain --board conf001.cfg"), 0);
  EXPECT_EQ(board.err(), "");
  std::string captions;
  for (std::size_t at = 0; (at = board.out().find("==> ", at)) != std::string::npos; ++at) {
    captions += board.out().substr(at + 4, board.out().find(" <==", at) - at - 4) + " ";
  }
  EXPECT_EQ(captions,
            "MENU.TXT work\\KLV001.001 work\\KLV001.002 work\\KLV001.003 work\\KLV001.004 "
            "work\\KLV001.010 work\\KLV001.011 work\\KLV001.012 work\\KLV001.020 "
            "work\\KLV001.021 ");
  // With /M kelvo writes the menu alone, and so the menu alone is shown.
  ASSERT_EQ(board.View("--plain --board CONF001.CFG/M"), 0);
  EXPECT_EQ(static_cast<std::size_t>(std::count(board.out().begin(), board.out().end(), '\n')),
            view::LaidRows(board.Read("MENU.TXT")).size());
  EXPECT_EQ(board.out().find("==>"), std::string::npos);

  EXPECT_EQ(board.View("--exit-status --board NOSUCH.CFG"), 1);
  EXPECT_EQ(board.err(), "kelvo-view: NOSUCH.CFG: file not found (error 53)\n");
  board.Write("NOPATHS.CFG", "Board\r\nMENU.TXT\r\n");
  EXPECT_EQ(board.View("--board NOPATHS.CFG"), 0);
  EXPECT_EQ(board.err(), "kelvo-view: NOPATHS.CFG: its second line names no header folder\n");
}

TEST(ViewOutputTest, BadArgumentsGiveTheUsage) {
  ViewBoard board;
  EXPECT_EQ(board.View("--colour MENU.TXT"), 2);
  EXPECT_EQ(board.out(), "");
  EXPECT_TRUE(board.err().starts_with("kelvo-view: unknown option --colour\nusage: kelvo-view"))
      << board.err();
  EXPECT_EQ(board.View("--help"), 0);
  EXPECT_TRUE(board.out().starts_with("usage: kelvo-view")) << board.out();
  // The help goes on with each option.
  for (const char* option : {"--board CONFIG", "--plain", "-o DIR", "--exit-status", "--version"}) {
    EXPECT_NE(board.out().find("\n  " + std::string(option)), std::string::npos) << option;
  }
  EXPECT_EQ(board.View("--version"), 0);
  EXPECT_TRUE(board.out().starts_with("kelvo-view 2.0\nbuild: ")) << board.out();
}

}  // namespace
}  // namespace kelvo::e2e
