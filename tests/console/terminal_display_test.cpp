/*
 * Follows a Screen to the terminal through a display that draws the changed cells, limits how
 * often it draws, and puts the terminal back in order at the end. FakeOutput records the bytes and
 * an AnsiGrid plays the terminal, so results can be compared cell by cell and not by exact
 * sequences. Time moves only when a test changes the fake clock. MakeDisplay chooses between
 * drawing and plain lines by the kind of output, and returns a pause to be used in place of the
 * platform's, because on a terminal that one brings the screen up to date before waiting.
 */
#include "console/terminal_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/ansi_grid.h"
#include "console/make_display.h"
#include "console/screen.h"
#include "console/status_screen.h"
#include "platform/console_output.h"
#include "support/fake_services.h"

namespace kelvo::console {
namespace {

using testing::AnsiGrid;
using testing::ExpectedCell;

// Collects what would go to standard output, one entry per write.
class FakeOutput : public platform::ConsoleOutput {
 public:
  explicit FakeOutput(bool smart, bool utf8 = true) : smart_(smart), utf8_(utf8) {}
  bool IsSmartTerminal() const override { return smart_; }
  bool IsUtf8() const override { return utf8_; }
  // The bytes are copied because the view need not outlive the call. One entry per call lets tests
  // count drawings.
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }

  std::string All() const {
    std::string all;
    for (const std::string& write : writes) all += write;
    return all;
  }
  std::vector<std::string> writes;

 private:
  bool smart_, utf8_;
};

void ExpectShows(const AnsiGrid& grid, const Screen& screen) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(grid.At(row, column), ExpectedCell(screen.At(row, column), true))
          << "row " << row << ", column " << column;
    }
  }
}

// The end of a run on the terminal: the final model, the colours reset, the cursor shown
// on row 25, column 1.
void ExpectLeftInOrder(const AnsiGrid& grid) {
  EXPECT_TRUE(grid.cursor_shown);
  EXPECT_TRUE(grid.auto_margins);
  EXPECT_EQ(grid.pen(), testing::AnsiCell{});
  EXPECT_EQ(grid.cursor_row(), 25);
  EXPECT_EQ(grid.cursor_column(), 1);
}

TEST(TerminalDisplayTest, ClearsAndHidesTheCursorThenLeavesTheFinalScreenInOrder) {
  FakeOutput output(true);
  testing::FakeClock clock;
  Screen screen;
  auto display = std::make_unique<TerminalDisplay>(output, clock);
  AnsiGrid grid;
  grid.Feed(output.All());
  EXPECT_FALSE(grid.cursor_shown);
  EXPECT_EQ(grid.At(1, 1), testing::AnsiCell{});  // cleared in the terminal's colours

  DrawStatusScreen(screen);
  screen.SetColours(31, 1);
  screen.Locate(24, 1);
  screen.Write("Bye!");
  display->Finish(screen);
  // The constructor's bytes, writes[0], are already in the grid, so only what came after them is
  // fed.
  grid.Feed(output.All().substr(output.writes[0].size()));
  ExpectShows(grid, screen);
  ExpectLeftInOrder(grid);
  EXPECT_EQ(grid.unknown, 0);
  // Finish has done it all; going away sends nothing more.
  const std::size_t writes = output.writes.size();
  display.reset();
  EXPECT_EQ(output.writes.size(), writes);
}

TEST(TerminalDisplayTest, GoingAwayWithoutFinishStillRestoresTheTerminal) {
  FakeOutput output(true);
  testing::FakeClock clock;
  Screen screen;
  DrawStatusScreen(screen);
  {
    // The block ends the display before the output is read, so the bytes of its destructor are
    // included.
    TerminalDisplay display(output, clock);
    display.Refresh(screen);
  }
  AnsiGrid grid;
  grid.Feed(output.All());
  ExpectShows(grid, screen);
  ExpectLeftInOrder(grid);
}

// A million updates of a table row's counts, each followed by a refresh, over one second:
// about twenty drawings of the few cells that changed, however many updates come.
TEST(TerminalDisplayTest, DrawsAtMostTwentyTimesASecondAndOnlyWhatChanged) {
  FakeOutput output(true);
  testing::FakeClock clock;
  Screen screen;
  DrawStatusScreen(screen);
  TerminalDisplay display(output, clock);
  display.Refresh(screen);
  const std::size_t first_frame = output.All().size();
  const std::size_t writes_before = output.writes.size();

  constexpr int kUpdates = 1'000'000;
  for (int update = 1; update <= kUpdates; ++update) {
    // The clock moves 1 ms per thousand updates, so the million take 1000 ms; at one drawing per
    // 50 ms that makes about 20.
    if (update % 1000 == 0) ++clock.steady_ms;
    screen.Locate(22, 57);
    screen.Write(std::to_string(update));
    display.Refresh(screen);
  }
  const std::size_t draws = output.writes.size() - writes_before;
  EXPECT_GE(draws, 15u);
  EXPECT_LE(draws, 21u);
  // Forty bytes a drawing leave room for a cursor move and a few digits, far too little for a
  // whole frame of 2000 cells.
  EXPECT_LE(output.All().size() - first_frame, draws * 40);

  // The last updates may still be held back by the limit; Finish draws them, so all seven digits
  // of 1000000 stand in columns 57 to 63.
  display.Finish(screen);
  AnsiGrid grid;
  grid.Feed(output.All());
  ExpectShows(grid, screen);
  EXPECT_EQ(grid.At(22, 57).glyph, "1");
  EXPECT_EQ(grid.At(22, 63).glyph, "0");
}

TEST(TerminalDisplayTest, RefreshWithNothingChangedSendsNothing) {
  FakeOutput output(true);
  testing::FakeClock clock;
  Screen screen;
  TerminalDisplay display(output, clock);
  display.Refresh(screen);
  const std::size_t writes = output.writes.size();
  for (int i = 0; i < 10; ++i) {
    // A step of 100 ms is longer than the drawing interval, so the limit cannot be what keeps the
    // output empty.
    clock.steady_ms += 100;
    display.Refresh(screen);
  }
  EXPECT_EQ(output.writes.size(), writes);
}

// A pause that notes how much had been written to the terminal when it began.
class WatchingPause : public platform::Pause {
 public:
  explicit WatchingPause(const FakeOutput& output) : output_(output) {}
  void Wait(int seconds) override {
    waits.push_back(seconds);
    // The output is copied at this moment, so a drawing that comes after the wait has begun cannot
    // make a test pass.
    seen_at_wait = output_.All();
  }
  std::vector<int> waits;
  std::string seen_at_wait;

 private:
  const FakeOutput& output_;
};

TEST(MakeDisplayTest, OnATerminalTheScreenIsDrawnBeforeEveryPause) {
  FakeOutput output(true);
  testing::FakeClock clock;
  WatchingPause platform_pause(output);
  Screen screen;
  DisplaySetup setup = MakeDisplay(output, clock, platform_pause, screen);
  setup.display->Refresh(screen);
  DrawStatusScreen(screen);
  screen.SetColours(4, 7);
  ShowProgress(screen, "Waiting for File ....  = 59 ");
  setup.display->Refresh(screen);  // too soon after the last drawing
  // The clock has not moved since the first Refresh, so the second drew nothing. This pause draws
  // the held screen first and then passes the 4 seconds on.
  setup.pause->Wait(4);
  EXPECT_EQ(platform_pause.waits, std::vector<int>{4});
  AnsiGrid grid;
  grid.Feed(platform_pause.seen_at_wait);
  ExpectShows(grid, screen);
}

TEST(MakeDisplayTest, AnythingButATerminalGetsPlainLinesAndNoEscape) {
  FakeOutput output(false);
  testing::FakeClock clock;
  testing::FakePause platform_pause;
  Screen screen;
  DisplaySetup setup = MakeDisplay(output, clock, platform_pause, screen);
  DrawStatusScreen(screen);
  screen.SetColours(4, 7);
  // This changes the model only. The line in the output comes from Message, which drops the
  // trailing blank; Refresh and Finish add nothing to it.
  ShowProgress(screen, "Waiting for File ....  = 59 ");
  setup.display->Message(MessageKind::kStatus, "Waiting for File ....  = 59 ", {});
  setup.display->Refresh(screen);
  setup.pause->Wait(4);
  setup.display->Finish(screen);
  EXPECT_EQ(platform_pause.waits, std::vector<int>{4});
  EXPECT_EQ(output.All(), "Waiting for File ....  = 59\n");
}

}  // namespace
}  // namespace kelvo::console
