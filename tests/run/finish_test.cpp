// FinishRun on a board in memory: the screen it leaves, and whether the new menu takes
// the installed one's place.
#include "run/finish.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_stopped.h"
#include "support/run_bench.h"

namespace kelvo::run {
namespace {

using testing::Op;

// Installed and new menu differ in their text, so a file's contents alone tell whether the swap
// took place.
constexpr const char* kInstalledMenu = "the installed menu\r\n";
constexpr const char* kNewMenu = "@X00the new menu\r\n";

// The count must not be negative: the cast would turn it into a huge length and the string
// constructor would throw.
std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// A run at its finish: the configuration open, the new menu written so far.
struct FinishBench : testing::RunBench {
  // The installed menu is put on the board before the channels are opened. The write of kNewMenu
  // is checked here, so a bench that failed to set up shows itself before FinishRun is blamed.
  FinishBench() {
    board.files["MENU.TXT"] = kInstalledMenu;
    OpenConfig();
    OpenMenu();
    EXPECT_TRUE(Checked(run, channels.Write(control::kMenuChannel, kNewMenu)).ok());
  }
  // Screen rows count from 1 but the vector from 0, so rows[0] holds screen row 1 and rows[n]
  // holds row n + 1. The scroll checks below lean on that shift.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= console::kRows; ++row) rows.push_back(screen.RowText(row));
    return rows;
  }
};

// Inheriting the bench gives each TEST_F a fresh one whose members it names directly. The table
// tests build their own bench for each case instead.
class FinishRunTest : public ::testing::Test, protected FinishBench {};

TEST(FinishRunTableTest, TheNewMenuTakesTheInstalledOnesPlaceOnlyWhenCompleteAndClosedCleanly) {
  struct Case {
    const char* what;
    FinishKind kind;
    bool skip_swap;
    // Has no effect where fault_on is empty, since no fault is set then.
    Op fault;
    const char* fault_on;  // "" for none
    bool swapped;
    const char* shown;  // "" for no report
  };
  // A swap needs a complete finish, no skip_swap, and a clean close and rename of the menu. A
  // configuration that fails to close is reported but does not hold the swap back, so its row
  // expects both a report and a swapped menu.
  const Case cases[] = {
      {"complete", FinishKind::kComplete, false, Op::kClose, "", true, ""},
      {"/T", FinishKind::kComplete, true, Op::kClose, "", false, ""},
      {"early", FinishKind::kEarly, false, Op::kClose, "", false, ""},
      {"early with /T", FinishKind::kEarly, true, Op::kClose, "", false, ""},
      {"menu not closed", FinishKind::kComplete, false, Op::kClose, "MENU.TXT.NEW", false,
       "** ERR: FILE ( MENU.TXT.NEW ) ON CLOSE 57"},
      {"not renamed", FinishKind::kComplete, false, Op::kRename, "MENU.TXT", false,
       "** ERR: FILE ( MENU.TXT.NEW ) ON RENAME 57"},
      {"configuration not closed", FinishKind::kComplete, false, Op::kClose, "BOARD.CFG", true,
       "** ERR: FILE (BOARD.CFG) ON CLOSE 57"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinishBench bench;
    bench.run.options.skip_menu_swap = c.skip_swap;
    if (*c.fault_on) bench.files.Fail(c.fault, c.fault_on, 57);
    FinishRun(bench.run, c.kind);
    // FinishRun ends the menu with @XFF in every case here, also when the finish is early or the
    // swap is skipped, so the work file left behind carries it too.
    const std::string new_menu = std::string(kNewMenu) + "@XFF";
    EXPECT_EQ(bench.board.files["MENU.TXT"], c.swapped ? new_menu : kInstalledMenu);
    EXPECT_EQ(bench.board.Has("MENU.TXT.NEW"), !c.swapped);
    if (!c.swapped) {
      EXPECT_EQ(bench.board.files["MENU.TXT.NEW"], new_menu);
    }
    // A report takes the summary's place on the error line.
    EXPECT_TRUE(bench.Shows(*c.shown ? c.shown : "Directories Updated: /M  Menu: MENU.TXT"))
        << bench.Screen();
  }
}

TEST_F(FinishRunTest, AMenuWriteThatFailedEarlierKeepsTheMenuFromBeingSwappedIn) {
  // More than the write buffer holds: written out at once, and that write fails.
  files.Fail(Op::kWrite, "MENU.TXT.NEW", 57, 1);
  EXPECT_TRUE(
      Checked(run, channels.Write(control::kMenuChannel, std::string(100000, 'x'))).failed());
  // The fault was set for one write only, so this one succeeds. The earlier failure therefore has
  // to be remembered until the close, which reports its error 57.
  EXPECT_TRUE(Checked(run, channels.Write(control::kMenuChannel, "more\r\n")).ok());
  FinishRun(run, FinishKind::kComplete);
  EXPECT_TRUE(Shows("** ERR: FILE ( MENU.TXT.NEW ) ON CLOSE 57")) << Screen();
  EXPECT_EQ(board.files["MENU.TXT"], kInstalledMenu);
}

TEST_F(FinishRunTest, AMenuThatWasNeverOpenedIsReportedAndNothingIsSwapped) {
  // Closing the channel and erasing the work file stands in for a menu that was never opened;
  // FinishRun's own close then fails with 52.
  ASSERT_TRUE(Checked(run, channels.Close(control::kMenuChannel)).ok());
  board.files.erase("MENU.TXT.NEW");
  FinishRun(run, FinishKind::kEarly);
  EXPECT_TRUE(Shows("** ERR: FILE ( MENU.TXT.NEW ) ON CLOSE 52")) << Screen();
  EXPECT_EQ(files.Calls(Op::kRename), 0);
  EXPECT_EQ(board.files["MENU.TXT"], kInstalledMenu);
}

// The widths add up to the full row: 1 + 7 + 7 + 41 + 7 + 1 + 13 + 3 = 80. "Totals:" therefore
// starts in column 9.
const std::string kTotals =
    " " + Blanks(7) + "Totals:" + Blanks(41) + "      3" + " " + "       12,345" + "   ";

TEST_F(FinishRunTest, TotalsEndOnRowTwentyFourAndRowTwentyFiveIsBlank) {
  screen.SetColours(14, 0);
  screen.Write("    1   DIR1.LST");
  screen.LineEnd();
  run.counters.total_files = 3;
  run.counters.total_bytes = 12345;
  run.dirs_updated = 1;
  const std::vector<std::string> before = Rows();
  FinishRun(run, FinishKind::kComplete);
  // before[row] is the old text of row + 1, so this expects one scroll: row 1 now shows what row 2
  // showed.
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(screen.RowText(row), before[row]) << row;
  const std::string summary = Blanks(12) + "Directories Updated: 001    Menu: MENU.TXT";
  // The summary starts in column 2. With dirs_updated at 1 it prints 001, where the untouched
  // bench prints /M.
  EXPECT_EQ(screen.RowText(23).substr(0, 1 + summary.size()), " " + summary);
  EXPECT_EQ(screen.RowText(24), kTotals);
  EXPECT_EQ(screen.At(24, 2), (console::Cell{' ', 0, 4}));
  EXPECT_EQ(screen.At(24, 9), (console::Cell{'T', 14, 4}));
  EXPECT_EQ(screen.At(24, 78), (console::Cell{' ', 0, 4}));
  // The coloured bar stops at column 78; the last two columns keep a background of 0.
  EXPECT_EQ(screen.At(24, 79).background, 0);
  EXPECT_EQ(screen.RowText(25), Blanks(80));
  EXPECT_EQ(screen.At(25, 1), (console::Cell{' ', 7, 0}));
  EXPECT_EQ(screen.row(), 25);
}

TEST_F(FinishRunTest, ALongSummaryScrollsOnceMore) {
  run.menu_path = "C:\\BBS\\MENUS\\CONFERENCE\\AREA001\\LONG.MNU";
  run.options.skip_menu_swap = true;  // no rename, so no report on the error line
  run.counters.total_files = 3;
  run.counters.total_bytes = 12345;
  run.dirs_updated = 1;
  const std::vector<std::string> before = Rows();
  FinishRun(run, FinishKind::kComplete);
  const std::string summary = Blanks(12) + "Directories Updated: 001    Menu: " + run.menu_path;
  // The summary is 12 + 34 + 40 = 86 characters. Column 1 is blank, so 79 fit on the first row and
  // the last 7, "ONG.MNU", run on to the next.
  ASSERT_GT(summary.size(), 79u);
  // before[row + 1] is the old text of row + 2: the extra summary row costs a second scroll.
  for (int row = 1; row <= 21; ++row) EXPECT_EQ(screen.RowText(row), before[row + 1]) << row;
  EXPECT_EQ(screen.RowText(22), " " + summary.substr(0, 79));
  EXPECT_EQ(screen.RowText(23).substr(0, summary.size() - 79), summary.substr(79));
  EXPECT_EQ(screen.RowText(24), kTotals);
  EXPECT_EQ(screen.RowText(25), Blanks(80));
}

// The fatal path shows the error's own text with the step for the log, pauses, leaves the
// whole screen as the region and every file closed as it stands, and ends the run.
TEST(FatalPathTest, ShowsTheNumberedTextPausesClosesEveryFileAndEndsTheRun) {
  struct Case {
    int error;
    const char* text;
  };
  // The trailing blanks belong to the expected texts, as both the screen and the log message are
  // compared over their full length.
  const Case cases[] = {
      {61, "(61)  Error:  Disk Full; Cannot Continue....        "},
      {76, "(76)  Error: Path Noth Found; Cannot Continue....    "},
      {5, "(5)      Kelvo Program Fatal Error!                 "},
      {70, "(70)  Error: Premission denied (SHARE) Cannot Continue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    FinishBench bench;
    try {
      FatalPath(bench.run, c.error, "creating KLVARD.001");
      // FAIL returns from the whole test, so the remaining cases are not run if FatalPath comes
      // back.
      FAIL() << "the run went on";
    } catch (const RunStopped& stopped) {
      EXPECT_EQ(stopped.reason, RunStopped::Reason::kFatalError);
      EXPECT_EQ(stopped.error, c.error);
      EXPECT_EQ(stopped.step, "creating KLVARD.001");
    }
    const std::string text = c.text;
    EXPECT_EQ(bench.screen.RowText(24).substr(1, text.size()), text);
    EXPECT_EQ(bench.pause.waits, std::vector<int>{5});
    EXPECT_EQ(bench.display.messages,
              std::vector<std::string>{"status: " + text + " (creating KLVARD.001)"});
    EXPECT_EQ(bench.screen.region_top(), 1);
    EXPECT_EQ(bench.screen.region_bottom(), 25);
    EXPECT_EQ(bench.screen.row(), 25);
    EXPECT_EQ(bench.screen.foreground(), 7);
    EXPECT_EQ(bench.screen.background(), 0);
    // The work file keeps what was written to it; nothing is renamed.
    EXPECT_EQ(bench.board.files["MENU.TXT.NEW"], kNewMenu);
    EXPECT_EQ(bench.board.files["MENU.TXT"], kInstalledMenu);
    // A second close is refused with kBadFileNumber, which shows that FatalPath had already closed
    // the channel.
    EXPECT_EQ(Checked(bench.run, bench.channels.Close(control::kMenuChannel)).error,
              platform::kBadFileNumber);
  }
}

}  // namespace
}  // namespace kelvo::run
