#include "control/error_trap.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "control/run_stopped.h"
#include "support/fake_services.h"

namespace kelvo::control {
namespace {

class ErrorTrapTest : public ::testing::Test {
 protected:
  ErrorTrap::Verdict Handle(int error) {
    return trap_.Handle(error, {"opening", "LIST.TXT"}, [this] { ++closes_; });
  }
  std::string StatusRow() const { return screen_.RowText(24); }

  console::Screen screen_;
  testing::FakePause pause_;
  ErrorTrap trap_{screen_, pause_};
  int closes_ = 0;
};

TEST_F(ErrorTrapTest, TheFatalGroupIsASubstringSearch) {
  std::string fatal;
  for (int error = 1; error < 100; ++error) {
    if (ErrorTrap::IsFatal(error)) fatal += std::to_string(error) + " ";
  }
  EXPECT_EQ(fatal, "1 2 4 5 6 7 8 51 55 58 61 68 70 71 72 74 76 ");
}

TEST_F(ErrorTrapTest, OtherErrorsContinue) {
  for (int error : {3, 9, 14, 52, 53, 57, 62, 64, 67, 75}) {
    EXPECT_EQ(Handle(error), ErrorTrap::Verdict::kContinue) << error;
  }
  EXPECT_TRUE(pause_.waits.empty());
  EXPECT_EQ(closes_, 0);
}

TEST_F(ErrorTrapTest, ALockedFileIsWaitedFor59TimesThenFatal) {
  for (int left = 59; left >= 1; --left) {
    ASSERT_EQ(Handle(70), ErrorTrap::Verdict::kRetry);
    const std::string message =
        "                   Waiting for File ....  = " + std::to_string(left) + " ";
    EXPECT_EQ(StatusRow().substr(1, message.size()), message);
  }
  EXPECT_EQ(screen_.At(24, 2).foreground, 4);
  EXPECT_EQ(screen_.At(24, 2).background, 7);
  EXPECT_THROW(Handle(70), RunStopped);
  EXPECT_EQ(StatusRow().substr(1, 54), "(70)  Error: Premission denied (SHARE) Cannot Continue");
  std::vector<int> waits(59, 4);
  waits.push_back(5);
  EXPECT_EQ(pause_.waits, waits);
  EXPECT_EQ(closes_, 1);
}

TEST_F(ErrorTrapTest, AnotherErrorBetweenWaitsSetsTheBudgetTo50) {
  EXPECT_EQ(Handle(70), ErrorTrap::Verdict::kRetry);  // 59 left
  EXPECT_EQ(Handle(53), ErrorTrap::Verdict::kContinue);
  EXPECT_EQ(Handle(70), ErrorTrap::Verdict::kRetry);
  EXPECT_NE(StatusRow().find("= 49 "), std::string::npos) << StatusRow();
  EXPECT_EQ(trap_.share_retry_budget(), 49);
}

TEST_F(ErrorTrapTest, FatalErrorsShowTheirNumberedText) {
  struct Case {
    int error;
    const char* text;
  };
  const Case cases[] = {
      {61, "(61)  Error:  Disk Full; Cannot Continue....        "},
      {76, "(76)  Error: Path Noth Found; Cannot Continue....    "},
      {5, "(5)      Kelvo Program Fatal Error!                 "},
      {58, "(58)  Error: File already exists; Cannot Continue...."},
  };
  for (const Case& c : cases) {
    console::Screen screen;
    testing::FakePause pause;
    ErrorTrap trap(screen, pause);
    int closes = 0;
    EXPECT_THROW(trap.Handle(c.error, {"opening", "LIST.TXT"}, [&] { ++closes; }), RunStopped);
    const std::string text = c.text;
    EXPECT_EQ(screen.RowText(24).substr(1, text.size()), text);
    EXPECT_EQ(pause.waits, std::vector<int>{5});
    EXPECT_EQ(closes, 1);
    // The fatal path leaves the whole screen as the region and the cursor on row 25.
    EXPECT_EQ(screen.region_top(), 1);
    EXPECT_EQ(screen.region_bottom(), 25);
    EXPECT_EQ(screen.row(), 25);
    EXPECT_EQ(screen.foreground(), 7);
    EXPECT_EQ(screen.background(), 0);
  }
}

}  // namespace
}  // namespace kelvo::control
