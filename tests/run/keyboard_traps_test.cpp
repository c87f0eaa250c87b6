// The step boundary of a run: Esc, the lock keys and the screen refresh, and the waits for
// a locked file.
#include "run/keyboard_traps.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "support/fake_services.h"
#include "support/no_display.h"

namespace kelvo::run {
namespace {

// Counts the refreshes asked for and keeps the messages told.
class CountingDisplay : public testing::LogRecorder {
 public:
  void Refresh(const console::Screen&) override { ++refreshes; }
  int refreshes = 0;
};

class KeyboardTrapsTest : public ::testing::Test {
 protected:
  testing::FakeKeyboard keyboard_;
  testing::FakeTone tone_;
  testing::FakePause pause_;
  console::Screen screen_;
  CountingDisplay display_;
  KeyboardTraps traps_{keyboard_, tone_, pause_, screen_, display_};
};

TEST_F(KeyboardTrapsTest, EscStopsTheWorkOnlyOnceArmed) {
  keyboard_.escape_at = 1;
  EXPECT_EQ(traps_.AtBoundary(), std::nullopt);  // not armed: the key is not even looked at
  EXPECT_EQ(keyboard_.calls, 0);
  traps_.Arm();
  EXPECT_EQ(traps_.AtBoundary(), platform::StopCause::kEscape);
  // The shutdown's own steps pass boundaries without a second stop.
  keyboard_.escape_at = 2;
  EXPECT_EQ(traps_.AtBoundary(), std::nullopt);
}

TEST_F(KeyboardTrapsTest, ALockKeyIsSwitchedOffWithAToneAndTheWorkGoesOn) {
  traps_.Arm();
  keyboard_.lock_press_at = 2;
  for (int step = 0; step < 3; ++step) EXPECT_EQ(traps_.AtBoundary(), std::nullopt);
  EXPECT_EQ(tone_.lock_tones, 1);
  EXPECT_EQ(keyboard_.switched_off, 1);
}

TEST_F(KeyboardTrapsTest, TheScreenIsRefreshedEveryFewHundredSteps) {
  for (int step = 0; step < 1000; ++step) EXPECT_EQ(traps_.AtBoundary(), std::nullopt);
  EXPECT_EQ(display_.refreshes, 3);
}

// Each wait shows the waits left in 4 on 7 and tells the log which file it is for; a stop
// asked for during a wait ends it and comes back at once.
TEST_F(KeyboardTrapsTest, AWaitIsShownAndTakenAndAStopEndsIt) {
  traps_.Arm();
  const std::string file = "lists\\DIR1.LST";
  EXPECT_EQ(traps_.WaitToRetry({"opening", file}, 59), std::nullopt);
  const std::string message = "                   Waiting for File ....  = 59 ";
  EXPECT_EQ(screen_.RowText(24).substr(1, message.size()), message);
  EXPECT_EQ(screen_.At(24, 2), (console::Cell{' ', 4, 7}));
  EXPECT_EQ(display_.messages,
            std::vector<std::string>{"status: " + message + " (opening " + file + ")"});
  keyboard_.escape_at = keyboard_.calls + 1;
  EXPECT_EQ(traps_.WaitToRetry({"opening", file}, 58), platform::StopCause::kEscape);
  EXPECT_EQ(pause_.waits, (std::vector<int>{4, 4}));
}

}  // namespace
}  // namespace kelvo::run
