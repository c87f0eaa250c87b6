// The file steps of Channels over a board in memory: what each returns, and what the
// error trap makes of a failure.
#include "control/channels.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "control/run_stopped.h"
#include "support/fake_services.h"
#include "support/fault_file_system.h"
#include "support/memory_file_system.h"

namespace kelvo::control {
namespace {

using testing::FaultFileSystem;
using testing::Op;

// Counts the step boundaries passed.
class CountingBoundary : public StepBoundary {
 public:
  void AtBoundary() override { ++passed; }
  int passed = 0;
};

class ChannelsTest : public ::testing::Test {
 protected:
  std::string ReadAll(int channel) {
    std::string all, line;
    while (!channels_.AtEnd(channel)) {
      EXPECT_TRUE(channels_.ReadLine(channel, &line).ok());
      all += line + "|";
    }
    return all;
  }

  testing::MemoryFileSystem board_;
  FaultFileSystem files_{board_};
  console::Screen screen_;
  testing::FakePause pause_;
  ErrorTrap trap_{screen_, pause_};
  CountingBoundary boundary_;
  Channels channels_{files_, trap_, boundary_};
};

TEST_F(ChannelsTest, StepsThatGoWellReadAndWriteLinesAndPassABoundaryEach) {
  board_.files["IN.TXT"] = "one\r\ntwo\nthree";
  ASSERT_TRUE(channels_.OpenRead(kListingChannel, "IN.TXT").ok());
  ASSERT_TRUE(channels_.Create(kBackupChannel, "OUT.TXT").ok());
  while (!channels_.AtEnd(kListingChannel)) {
    ASSERT_TRUE(channels_.CopyLine(kListingChannel, kBackupChannel).ok());
  }
  EXPECT_TRUE(channels_.Write(kBackupChannel, "end").ok());
  EXPECT_TRUE(channels_.Close(kBackupChannel).ok());
  EXPECT_TRUE(channels_.Close(kListingChannel).ok());
  EXPECT_EQ(board_.files["OUT.TXT"], "one\r\ntwo\r\nthree\r\nend");
  EXPECT_GE(boundary_.passed, 6);
}

TEST_F(ChannelsTest, AFailureThatTheWorkGoesOnAfterComesBackFromItsOwnStepOnly) {
  struct Case {
    const char* what;
    StepResult (*step)(Channels&);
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
    EXPECT_TRUE(channels_.OpenRead(kColourChannel, "IN.TXT").ok());
    EXPECT_TRUE(channels_.Close(kColourChannel).ok());
  }
  EXPECT_TRUE(pause_.waits.empty());
}

TEST_F(ChannelsTest, ALockedFileIsWaitedForAndTheStepTriedAgain) {
  board_.files["IN.TXT"] = "line\r\n";
  files_.Fail(Op::kOpenRead, "IN.TXT", platform::kLocked, 2);
  EXPECT_TRUE(channels_.OpenRead(kListingChannel, "IN.TXT").ok());
  EXPECT_EQ(pause_.waits, (std::vector<int>{4, 4}));
  EXPECT_EQ(ReadAll(kListingChannel), "line|");
}

TEST_F(ChannelsTest, AFatalErrorStopsTheWorkWithEveryFileClosedAsItStands) {
  ASSERT_TRUE(channels_.Create(kMenuChannel, "MENU.NEW").ok());
  ASSERT_TRUE(channels_.Write(kMenuChannel, "so far").ok());
  files_.Fail(Op::kCreate, "HEADER", platform::kDiskFull);
  try {
    (void)channels_.Create(kHeaderChannel, "HEADER");
    FAIL() << "no stop";
  } catch (const RunStopped& stopped) {
    EXPECT_EQ(stopped.reason, RunStopped::Reason::kFatalError);
  }
  EXPECT_EQ(board_.files["MENU.NEW"], "so far");
  EXPECT_EQ(channels_.Close(kMenuChannel).error, platform::kBadFileNumber);
}

TEST_F(ChannelsTest, AFailedReadEndsTheLinesOfItsChannel) {
  board_.files["IN.TXT"] = "one\r\ntwo\r\n";
  files_.Fail(Op::kRead, "IN.TXT", platform::kDeviceIoError);
  ASSERT_TRUE(channels_.OpenRead(kListingChannel, "IN.TXT").ok());
  std::string line = "stale";
  EXPECT_EQ(channels_.ReadLine(kListingChannel, &line).error, platform::kDeviceIoError);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(channels_.AtEnd(kListingChannel));
  EXPECT_TRUE(channels_.Close(kListingChannel).ok());
}

TEST_F(ChannelsTest, AFileOneOfWhoseWritesFailedReportsThatFailureAtItsClose) {
  files_.Fail(Op::kWrite, "OUT.TXT", platform::kDeviceIoError, 1);
  ASSERT_TRUE(channels_.Create(kMenuChannel, "OUT.TXT").ok());
  // More than the write buffer holds, so the write reaches the file at once.
  EXPECT_TRUE(channels_.Write(kMenuChannel, std::string(100000, 'x')).failed());
  EXPECT_TRUE(channels_.Write(kMenuChannel, "later").ok());
  EXPECT_EQ(channels_.Close(kMenuChannel).error, platform::kDeviceIoError);
  // A new file on the channel starts clean.
  ASSERT_TRUE(channels_.Create(kMenuChannel, "OUT.TXT").ok());
  EXPECT_TRUE(channels_.Close(kMenuChannel).ok());
}

TEST_F(ChannelsTest, ACloseReportsTheLastOfItsFailures) {
  ASSERT_TRUE(channels_.Create(kHeaderChannel, "OUT.TXT").ok());
  ASSERT_TRUE(channels_.Write(kHeaderChannel, "box").ok());
  files_.Fail(Op::kWrite, "OUT.TXT", platform::kDeviceIoError);
  files_.Fail(Op::kClose, "OUT.TXT", platform::kAccessError);
  EXPECT_EQ(channels_.Close(kHeaderChannel).error, platform::kAccessError);
}

}  // namespace
}  // namespace kelvo::control
