// The pool that counts listings ahead of the run: the counts it hands over, and when it
// hands over none.
#include "run/count_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/fault_file_system.h"
#include "support/listings.h"
#include "support/temp_dir.h"

namespace kelvo::run {
namespace {

using testing::Listing;

class CountAheadTest : public ::testing::Test {
 protected:
  // A configuration of one directory line a listing, among lines that are none.
  void WriteBoard(const std::vector<std::string>& listings) {
    std::string config = "Board\r\nMENU.TXT,\r\n;HText\r\n";
    for (std::size_t i = 0; i < listings.size(); ++i) {
      const std::string name = "L" + std::to_string(i + 1) + ".LST";
      config += std::to_string(i + 1) + "," + name + ",Listing\r\n;S\r\n";
      if (listings[i] != "missing") board_.Write(name, listings[i]);
    }
    board_.Write("BOARD.CFG", config);
  }
  CountAhead::FileSystemMaker Files() const {
    return [] { return platform::FileSystem::Create(); };
  }
  // The stamp of listing `name` as it stands now.
  static platform::FileStamp StampNow(const std::string& name) {
    std::unique_ptr<platform::RawFile> file;
    if (platform::FileSystem::Create()->OpenRead(name, &file)) return {};
    return file->Stamp();
  }

  testing::TempDir board_{true};
  const std::function<void()> no_wait_ = [] {};
};

TEST_F(CountAheadTest, HandsOverEachListingsCountsInConfigurationOrder) {
  struct Case {
    std::string listing;
    std::uint64_t files;
    double bytes;
    bool shown;
  };
  const std::vector<Case> cases = {
      {Listing(3, 100), 3, 300, true},
      {"", 0, 0, false},                                                // empty: nothing shown
      {"READ.ME          1200 note\rNOTE.TXT    34\n", 2, 1234, true},  // CR and LF ends
      {"@X0FA colour line\r\nA.ZIP          10\r\n\x1A"
       "B.ZIP 99\r\n",
       1, 10, true},
      {"missing", 0, 0, false},
      {Listing(9000, 7), 9000, 63000, true},  // several read buffers
  };
  std::vector<std::string> listings;
  for (const Case& c : cases) listings.push_back(c.listing);
  // More listings than the pool counts ahead, so that it has to wait for the run.
  for (int i = 0; i < 12; ++i) listings.push_back(Listing(i + 1, 5));
  WriteBoard(listings);

  CountAhead pool(Files(), "BOARD.CFG", 2);
  for (std::size_t i = 0; i < listings.size(); ++i) {
    const std::string name = "L" + std::to_string(i + 1) + ".LST";
    pool.AwaitBegun(static_cast<int>(i + 1));
    const std::optional<CountedAhead> counted =
        pool.Take(static_cast<int>(i + 1), name, 0, no_wait_);
    if (i < cases.size() && cases[i].listing == "missing") {
      EXPECT_FALSE(counted) << name;
      continue;
    }
    ASSERT_TRUE(counted) << name;
    const std::uint64_t files = i < cases.size() ? cases[i].files : i - cases.size() + 1;
    const double bytes = i < cases.size() ? cases[i].bytes : 5.0 * static_cast<double>(files);
    EXPECT_EQ(counted->files, files) << name;
    EXPECT_EQ(counted->bytes, bytes) << name;
    EXPECT_EQ(counted->shown, i >= cases.size() || cases[i].shown) << name;
    EXPECT_TRUE(counted->steady) << name;
    EXPECT_TRUE(counted->stamp.Matches(StampNow(name))) << name;
  }
}

// Counts on their table row, one listing each: handed over while every show covers the
// cells of the one before, which no shorter text and none reaching column 80 does.
TEST_F(CountAheadTest, CountsWhoseTextsOnlyGrowAreHandedOver) {
  struct Case {
    const char* what;
    std::string listing;
    bool handed_over;
  };
  const std::vector<Case> cases = {
      {"bytes past 9,999,999,999", Listing(11, 999999999), true},
      {"bytes past 99,999,999,999, to column 80", Listing(101, 999999999), true},
      {"bytes past 999,999,999,999, into the next row", Listing(1001, 999999999), false},
      {"bytes below -999,999,999 and back", Listing(12, -99999999) + Listing(3, 999999999), false},
      {"files past 999,999", testing::ListingWithEmptyLines(1'000'000), true},
      {"fitting counts", Listing(2, 999999999), true},
  };
  std::vector<std::string> listings;
  for (const Case& c : cases) listings.push_back(c.listing);
  WriteBoard(listings);
  CountAhead pool(Files(), "BOARD.CFG", 2);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int ordinal = static_cast<int>(i + 1);
    pool.AwaitBegun(ordinal);
    const std::optional<CountedAhead> counted =
        pool.Take(ordinal, "L" + std::to_string(ordinal) + ".LST", 0, no_wait_);
    EXPECT_EQ(counted.has_value(), cases[i].handed_over) << cases[i].what;
  }
}

TEST_F(CountAheadTest, ACountNotFarEnoughIsGivenUpAndOneFarEnoughIsWaitedFor) {
  // Listings of a few read buffers; a thread's second read of each waits for the test.
  WriteBoard({Listing(5000, 9), Listing(5000, 9)});
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, int> reads;
    std::string reached;
    std::set<std::string> open;
    void Open(const std::string& name) {
      std::lock_guard lock(mutex);
      open.insert(name);
      changed.notify_all();
    }
    void AwaitReached(const std::string& name) {
      std::unique_lock lock(mutex);
      changed.wait_for(lock, std::chrono::seconds(10), [&] { return reached == name; });
    }
  } gate;
  const CountAhead::FileSystemMaker files = [&gate] {
    auto fault_files = std::make_unique<testing::FaultFileSystem>();
    fault_files->OnRead([&gate](const std::string& name) {
      if (name == "BOARD.CFG") return;
      std::unique_lock lock(gate.mutex);
      if (++gate.reads[name] != 2) return;
      gate.reached = name;
      gate.changed.notify_all();
      gate.changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate.open.count(name); });
    });
    return fault_files;
  };
  CountAhead pool(files, "BOARD.CFG", 1);
  // One buffer of the first read: less than half of it.
  gate.AwaitReached("L1.LST");
  EXPECT_FALSE(pool.Take(1, "L1.LST", StampNow("L1.LST").size / 2, no_wait_));
  gate.Open("L1.LST");
  // The thread stops there and goes on to the next listing, which is waited for.
  gate.AwaitReached("L2.LST");
  const std::optional<CountedAhead> counted =
      pool.Take(2, "L2.LST", 64 * 1024, [&gate] { gate.Open("L2.LST"); });
  ASSERT_TRUE(counted);
  EXPECT_EQ(counted->files, 5000u);
  std::lock_guard lock(gate.mutex);
  EXPECT_EQ(gate.reads["L1.LST"], 2);
}

TEST_F(CountAheadTest, HandsOverNothingForAnotherNameOrALineAlreadyPassed) {
  WriteBoard({Listing(1, 1), Listing(2, 2), Listing(3, 3)});
  CountAhead pool(Files(), "BOARD.CFG", 2);
  pool.AwaitBegun(3);
  EXPECT_FALSE(pool.Take(2, "OTHER.LST", 0, no_wait_));
  EXPECT_FALSE(pool.Take(1, "L1.LST", 0, no_wait_));  // given up when line 2 was asked for
  EXPECT_TRUE(pool.Take(3, "L3.LST", 0, no_wait_));
  EXPECT_FALSE(pool.Take(4, "L4.LST", 0, no_wait_));  // no such line
}

TEST_F(CountAheadTest, AStampTellsAChangedOrReplacedFile) {
  board_.Write("A.LST", Listing(2, 10));
  const platform::FileStamp before = StampNow("A.LST");
  EXPECT_TRUE(before.Matches(StampNow("A.LST")));
  board_.Write("A.LST", Listing(3, 10));  // longer
  EXPECT_FALSE(before.Matches(StampNow("A.LST")));
  const platform::FileStamp rewritten = StampNow("A.LST");
  board_.Write("B.LST", Listing(3, 10));
  std::filesystem::rename("B.LST", "A.LST");  // another file of the same size
  EXPECT_FALSE(rewritten.Matches(StampNow("A.LST")));
  EXPECT_FALSE(platform::FileStamp{}.Matches(platform::FileStamp{}));
}

TEST_F(CountAheadTest, StopsPromptlyWithListingsStillToCount) {
  std::vector<std::string> listings(30, Listing(20000, 9));
  WriteBoard(listings);
  {
    CountAhead pool(Files(), "BOARD.CFG", 3);
    pool.AwaitBegun(1);
    EXPECT_TRUE(pool.Take(1, "L1.LST", 0, no_wait_));
  }  // joins here, with the threads mid-way
  CountAhead no_config(Files(), "NONE.CFG", 2);
  EXPECT_FALSE(no_config.Take(1, "L1.LST", 0, no_wait_));
  EXPECT_EQ(CountAhead::WorkersFor(2), 0);
  EXPECT_GE(CountAhead::WorkersFor(8), 2);
}

}  // namespace
}  // namespace kelvo::run
