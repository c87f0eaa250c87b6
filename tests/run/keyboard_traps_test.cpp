// The step boundary of a run: Esc, the lock keys and the screen refresh.
#include "run/keyboard_traps.h"

#include <gtest/gtest.h>

#include "console/display.h"
#include "console/screen.h"
#include "control/run_stopped.h"
#include "support/fake_services.h"

namespace kelvo::run {
namespace {

// Counts the refreshes asked for.
class CountingDisplay : public console::Display {
 public:
  void Refresh(const console::Screen&) override { ++refreshes; }
  void Finish(const console::Screen&) override {}
  int refreshes = 0;
};

class KeyboardTrapsTest : public ::testing::Test {
 protected:
  testing::FakeKeyboard keyboard_;
  testing::FakeTone tone_;
  console::Screen screen_;
  CountingDisplay display_;
  KeyboardTraps traps_{keyboard_, tone_, screen_, display_};
};

TEST_F(KeyboardTrapsTest, EscStopsTheWorkOnlyOnceArmed) {
  keyboard_.escape_at = 1;
  traps_.AtBoundary();  // not armed: the key is not even looked at
  EXPECT_EQ(keyboard_.calls, 0);
  traps_.Arm();
  try {
    traps_.AtBoundary();
    FAIL() << "no stop";
  } catch (const control::RunStopped& stopped) {
    EXPECT_EQ(stopped.reason, control::RunStopped::Reason::kUserShutdown);
  }
  // The shutdown's own steps pass boundaries without a second stop.
  keyboard_.escape_at = 2;
  EXPECT_NO_THROW(traps_.AtBoundary());
}

TEST_F(KeyboardTrapsTest, ALockKeyIsSwitchedOffWithAToneAndTheWorkGoesOn) {
  traps_.Arm();
  keyboard_.lock_press_at = 2;
  for (int step = 0; step < 3; ++step) traps_.AtBoundary();
  EXPECT_EQ(tone_.lock_tones, 1);
  EXPECT_EQ(keyboard_.switched_off, 1);
}

TEST_F(KeyboardTrapsTest, TheScreenIsRefreshedEveryFewHundredSteps) {
  for (int step = 0; step < 1000; ++step) traps_.AtBoundary();
  EXPECT_EQ(display_.refreshes, 3);
}

}  // namespace
}  // namespace kelvo::run
