/*
 * Feeds error numbers to ErrorTrap and checks its verdict for each: fatal, continue, or a retry
 * that draws on a counted budget.
 */
#include "control/error_trap.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::control {
namespace {

using Verdict = ErrorTrap::Verdict;

TEST(ErrorTrapTest, TheFatalGroupIsASubstringSearch) {
  std::string fatal;
  for (int error = 1; error < 100; ++error) {
    if (ErrorTrap::IsFatal(error)) fatal += std::to_string(error) + " ";
  }
  // 1, 2 and 4 to 8 are fatal because each is a digit within a listed two-digit number, such as 4
  // in 74; 3 and 9 occur in none.
  EXPECT_EQ(fatal, "1 2 4 5 6 7 8 51 55 58 61 68 70 71 72 74 76 ");
}

TEST(ErrorTrapTest, OtherErrorsContinueAndTheFatalGroupIsFatal) {
  ErrorTrap trap;
  for (int error : {3, 9, 14, 52, 53, 57, 62, 64, 67, 75}) {
    EXPECT_EQ(trap.Judge(error), Verdict::kContinue) << error;
  }
  for (int error : {5, 51, 61, 76}) EXPECT_EQ(trap.Judge(error), Verdict::kFatal) << error;
}

TEST(ErrorTrapTest, ALockedFileIsRetried59TimesThenFatal) {
  ErrorTrap trap;
  for (int left = 59; left >= 1; --left) {
    ASSERT_EQ(trap.Judge(70), Verdict::kRetry);
    EXPECT_EQ(trap.share_retry_budget(), left);
  }
  EXPECT_EQ(trap.Judge(70), Verdict::kFatal);
}

TEST(ErrorTrapTest, AnotherErrorBetweenWaitsSetsTheBudgetTo50) {
  ErrorTrap trap;
  EXPECT_EQ(trap.Judge(70), Verdict::kRetry);  // 59 left
  // This sets the budget to 50, so the wait after it leaves 49 rather than 58.
  EXPECT_EQ(trap.Judge(53), Verdict::kContinue);
  EXPECT_EQ(trap.Judge(70), Verdict::kRetry);
  EXPECT_EQ(trap.share_retry_budget(), 49);
}

}  // namespace
}  // namespace kelvo::control
