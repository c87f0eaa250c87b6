// The file steps of Channels over a board in memory: what each returns, and what the
// error trap makes of a failure.
#include "control/channels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/fault_file_system.h"
#include "support/memory_file_system.h"

namespace kelvo::control {
namespace {

using testing::FaultFileSystem;
using testing::Op;

// Counts the step boundaries passed and keeps the waits asked for (the waits left of
// each); a stop comes at the boundary or the wait the test names (counted from 1).
class CountingBoundary : public StepBoundary {
 public:
  std::optional<platform::StopCause> AtBoundary() override {
    return ++passed == stop_at_boundary ? std::optional(platform::StopCause::kTerminate)
                                        : std::nullopt;
  }
  std::optional<platform::StopCause> WaitToRetry(const StepLabel&, int waits_left) override {
    waits.push_back(waits_left);
    return static_cast<int>(waits.size()) == stop_at_wait
               ? std::optional(platform::StopCause::kInterrupt)
               : std::nullopt;
  }
  int passed = 0;
  int stop_at_boundary = -1;
  std::vector<int> waits;
  int stop_at_wait = -1;
};

// True for a step that was done.
bool Ok(const StepOutcome& outcome) {
  return outcome.error == platform::kNoError && !outcome.ends_run();
}

class ChannelsTest : public ::testing::Test {
 protected:
  bool AtEnd(int channel) {
    bool at_end = false;
    EXPECT_TRUE(Ok(channels_.AtEnd(channel, &at_end)));
    return at_end;
  }
  std::string ReadAll(int channel) {
    std::string all, line;
    while (!AtEnd(channel)) {
      EXPECT_TRUE(Ok(channels_.ReadLine(channel, &line)));
      all += line + "|";
    }
    return all;
  }

  testing::MemoryFileSystem board_;
  FaultFileSystem files_{board_};
  ErrorTrap trap_;
  CountingBoundary boundary_;
  Channels channels_{files_, trap_, boundary_};
};

TEST_F(ChannelsTest, StepsThatGoWellReadAndWriteLinesAndPassABoundaryEach) {
  board_.files["IN.TXT"] = "one\r\ntwo\nthree";
  ASSERT_TRUE(Ok(channels_.OpenRead(kListingChannel, "IN.TXT")));
  ASSERT_TRUE(Ok(channels_.Create(kBackupChannel, "OUT.TXT")));
  ASSERT_TRUE(Ok(channels_.CopyLines(kListingChannel, kBackupChannel)));
  EXPECT_TRUE(AtEnd(kListingChannel));
  EXPECT_TRUE(Ok(channels_.Write(kBackupChannel, "end")));
  EXPECT_TRUE(Ok(channels_.Close(kBackupChannel)));
  EXPECT_TRUE(Ok(channels_.Close(kListingChannel)));
  EXPECT_EQ(board_.files["OUT.TXT"], "one\r\ntwo\r\nthree\r\nend");
  EXPECT_GE(boundary_.passed, 6);
}

TEST_F(ChannelsTest, AFailureThatTheWorkGoesOnAfterComesBackFromItsOwnStepOnly) {
  struct Case {
    const char* what;
    StepOutcome (*step)(Channels&);
    platform::ErrorNumber error;
  };
  const Case cases[] = {
      {"a missing file", [](Channels& c) { return c.OpenRead(kListingChannel, "NONE"); }, 53},
      {"a channel not open", [](Channels& c) { return c.Write(kHeaderChannel, "x"); },
       platform::kBadFileNumber},
      {"a close of a channel not open", [](Channels& c) { return c.Close(kHeaderChannel); },
       platform::kBadFileNumber},
  };
  board_.files["IN.TXT"] = "line\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.step(channels_).error, c.error);
    // The next step does not see that failure.
    EXPECT_TRUE(Ok(channels_.OpenRead(kColourChannel, "IN.TXT")));
    EXPECT_TRUE(Ok(channels_.Close(kColourChannel)));
  }
  EXPECT_TRUE(boundary_.waits.empty());
}

TEST_F(ChannelsTest, ALockedFileIsWaitedForAndTheStepTriedAgain) {
  board_.files["IN.TXT"] = "line\r\n";
  files_.Fail(Op::kOpenRead, "IN.TXT", platform::kLocked, 2);
  EXPECT_TRUE(Ok(channels_.OpenRead(kListingChannel, "IN.TXT")));
  EXPECT_EQ(boundary_.waits, (std::vector<int>{59, 58}));
  EXPECT_EQ(ReadAll(kListingChannel), "line|");
}

// The run decides what a fatal error or a stop makes of it: the step only says so, and
// leaves every file as it stands.
TEST_F(ChannelsTest, AFatalErrorOrAStopEndsTheStepAndSaysSo) {
  ASSERT_TRUE(Ok(channels_.Create(kMenuChannel, "MENU.NEW")));
  ASSERT_TRUE(Ok(channels_.Write(kMenuChannel, "so far")));
  files_.Fail(Op::kCreate, "HEADER", platform::kDiskFull);
  const StepOutcome fatal = channels_.Create(kHeaderChannel, "HEADER");
  EXPECT_EQ(fatal.ending, StepOutcome::Ending::kFatal);
  EXPECT_EQ(fatal.error, platform::kDiskFull);
  EXPECT_EQ(channels_.fatal_step(), "creating HEADER");

  // A stop at the boundary: the step is not tried.
  board_.files["IN.TXT"] = "line\r\n";
  boundary_.stop_at_boundary = boundary_.passed + 1;
  const StepOutcome stopped = channels_.OpenRead(kListingChannel, "IN.TXT");
  EXPECT_EQ(stopped.ending, StepOutcome::Ending::kStop);
  EXPECT_EQ(stopped.cause, platform::StopCause::kTerminate);
  // A stop during the wait for a locked file: the wait ends it, with no retry.
  files_.Fail(Op::kOpenRead, "IN.TXT", platform::kLocked, 5);
  boundary_.stop_at_wait = 2;
  const StepOutcome waited = channels_.OpenRead(kListingChannel, "IN.TXT");
  EXPECT_EQ(waited.ending, StepOutcome::Ending::kStop);
  EXPECT_EQ(waited.cause, platform::StopCause::kInterrupt);
  EXPECT_EQ(boundary_.waits.size(), 2u);
  EXPECT_EQ(channels_.Close(kListingChannel).error, platform::kBadFileNumber);  // never opened

  EXPECT_TRUE(Ok(channels_.Close(kMenuChannel)));
  EXPECT_EQ(board_.files["MENU.NEW"], "so far");
}

TEST_F(ChannelsTest, AFailedReadEndsTheLinesOfItsChannel) {
  board_.files["IN.TXT"] = "one\r\ntwo\r\n";
  files_.Fail(Op::kRead, "IN.TXT", platform::kDeviceIoError);
  ASSERT_TRUE(Ok(channels_.OpenRead(kListingChannel, "IN.TXT")));
  std::string line = "stale";
  EXPECT_EQ(channels_.ReadLine(kListingChannel, &line).error, platform::kDeviceIoError);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(AtEnd(kListingChannel));
  EXPECT_TRUE(Ok(channels_.Close(kListingChannel)));
}

TEST_F(ChannelsTest, AFileOneOfWhoseWritesFailedReportsThatFailureAtItsClose) {
  files_.Fail(Op::kWrite, "OUT.TXT", platform::kDeviceIoError, 1);
  ASSERT_TRUE(Ok(channels_.Create(kMenuChannel, "OUT.TXT")));
  // More than the write buffer holds, so the write reaches the file at once.
  EXPECT_EQ(channels_.Write(kMenuChannel, std::string(100000, 'x')).error,
            platform::kDeviceIoError);
  EXPECT_TRUE(Ok(channels_.Write(kMenuChannel, "later")));
  EXPECT_EQ(channels_.Close(kMenuChannel).error, platform::kDeviceIoError);
  // A new file on the channel starts clean.
  ASSERT_TRUE(Ok(channels_.Create(kMenuChannel, "OUT.TXT")));
  EXPECT_TRUE(Ok(channels_.Close(kMenuChannel)));
}

TEST_F(ChannelsTest, ACloseReportsTheLastOfItsFailures) {
  ASSERT_TRUE(Ok(channels_.Create(kHeaderChannel, "OUT.TXT")));
  ASSERT_TRUE(Ok(channels_.Write(kHeaderChannel, "box")));
  files_.Fail(Op::kWrite, "OUT.TXT", platform::kDeviceIoError);
  files_.Fail(Op::kClose, "OUT.TXT", platform::kAccessError);
  EXPECT_EQ(channels_.Close(kHeaderChannel).error, platform::kAccessError);
}

}  // namespace
}  // namespace kelvo::control
