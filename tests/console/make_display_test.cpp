#include "console/make_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "platform/console_output.h"
#include "support/fake_services.h"

namespace kelvo::console {
namespace {

// A log that records, in order, each flush of what it gathered and each wait of the pause.
class RecordingLog : public platform::ConsoleOutput, public platform::Pause {
 public:
  bool IsSmartTerminal() const override { return false; }
  bool IsUtf8() const override { return false; }
  void Write(std::string_view) override {}
  void Flush() override { events.push_back("flush"); }
  void FlushIfDue() override { events.push_back("flush if due"); }
  void Wait(int seconds) override { events.push_back("wait " + std::to_string(seconds)); }
  std::vector<std::string> events;
};

// The log is written out before every wait, so that the line saying why the run waits
// is there to read while it does.
TEST(MakeDisplayTest, TheLogIsWrittenOutBeforeEachWait) {
  RecordingLog log;
  testing::FakeClock clock;
  Screen screen;
  DisplaySetup setup = MakeDisplay(log, clock, log, screen);
  setup.pause->Wait(4);
  setup.pause->Wait(5);
  EXPECT_EQ(log.events, (std::vector<std::string>{"flush", "wait 4", "flush", "wait 5"}));
}

// Each refresh of the log lets the output write out lines that have waited their while.
TEST(MakeDisplayTest, TheLogIsLookedAtForLinesDueAtEachRefresh) {
  RecordingLog log;
  testing::FakeClock clock;
  Screen screen;
  DisplaySetup setup = MakeDisplay(log, clock, log, screen);
  setup.display->Refresh(screen);
  EXPECT_EQ(log.events, std::vector<std::string>{"flush if due"});
}

}  // namespace
}  // namespace kelvo::console
