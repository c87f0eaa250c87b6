// The pool that counts listings ahead of the run: the counts it hands over, and when it
// hands over none. Every wait on the pool is bounded: a pool that never answers fails the
// test instead of hanging it.
#include "run/count_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/fault_file_system.h"
#include "support/listings.h"
#include "support/temp_dir.h"

namespace kelvo::run {
namespace {

using testing::Listing;
using StampHook = std::function<void(platform::FileStamp&)>;

constexpr auto kTimeBound = std::chrono::seconds(20);

// Stamps as if the listings had been written well before a thread opened them.
void Aged(platform::FileStamp& stamp) { stamp.taken.seconds += 10; }

std::string Name(int ordinal) { return "L" + std::to_string(ordinal) + ".LST"; }

class CountAheadTest : public ::testing::Test {
 protected:
  // A configuration of one directory line a listing, among lines that are none.
  void WriteBoard(const std::vector<std::string>& listings) {
    std::string config = "Board\r\nMENU.TXT,\r\n;HText\r\n";
    for (std::size_t i = 0; i < listings.size(); ++i) {
      const int ordinal = static_cast<int>(i + 1);
      config += std::to_string(ordinal) + "," + Name(ordinal) + ",Listing\r\n;S\r\n";
      if (listings[i] != "missing") board_.Write(Name(ordinal), listings[i]);
    }
    board_.Write("BOARD.CFG", config);
  }
  // The threads' file systems, their stamps passed through `stamps`.
  static CountAhead::FileSystemMaker Files(StampHook stamps = Aged) {
    return [stamps] {
      auto files = std::make_unique<testing::FaultFileSystem>();
      files->OnStamp([stamps](const std::string&, platform::FileStamp& stamp) { stamps(stamp); });
      return files;
    };
  }
  // The stamp of listing `name` as the run would open it now, through `stamps`.
  static platform::FileStamp StampNow(const std::string& name, const StampHook& stamps = Aged) {
    std::unique_ptr<platform::RawFile> file;
    if (platform::FileSystem::Create()->OpenRead(name, &file)) return {};
    platform::FileStamp stamp = file->Stamp();
    stamps(stamp);
    return stamp;
  }
  // A wait for a thread that fails the test after kTimeBound.
  static std::function<void()> Bounded(std::function<void()> each = [] {}) {
    const auto until = std::chrono::steady_clock::now() + kTimeBound;
    return [until, each] {
      each();
      if (std::chrono::steady_clock::now() > until) throw std::runtime_error("no count in time");
    };
  }
  // The counts of directory line `ordinal` once a thread has begun it, as the run takes
  // them when it has opened the listing with the stamp `opened`.
  static std::optional<CountedAhead> TakeBegun(CountAhead& pool, int ordinal,
                                               const platform::FileStamp& opened) {
    EXPECT_TRUE(pool.AwaitBegun(ordinal, kTimeBound)) << "line " << ordinal << " never begun";
    return pool.Take(ordinal, Name(ordinal), opened, 0, Bounded());
  }
  static std::optional<CountedAhead> TakeBegun(CountAhead& pool, int ordinal) {
    return TakeBegun(pool, ordinal, StampNow(Name(ordinal)));
  }

  testing::TempDir board_{true};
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
    const int ordinal = static_cast<int>(i + 1);
    const std::optional<CountedAhead> counted = TakeBegun(pool, ordinal);
    if (i < cases.size() && cases[i].listing == "missing") {
      EXPECT_FALSE(counted) << Name(ordinal);
      continue;
    }
    ASSERT_TRUE(counted) << Name(ordinal);
    const std::uint64_t files = i < cases.size() ? cases[i].files : i - cases.size() + 1;
    const double bytes = i < cases.size() ? cases[i].bytes : 5.0 * static_cast<double>(files);
    EXPECT_EQ(counted->files, files) << Name(ordinal);
    EXPECT_EQ(counted->bytes, bytes) << Name(ordinal);
    EXPECT_EQ(counted->shown, i >= cases.size() || cases[i].shown) << Name(ordinal);
  }
}

// Counts on their table row, one listing each: handed over when the last show's texts are
// as wide as those of the greatest files and the least and greatest bytes shown, and none
// runs past column 80.
TEST_F(CountAheadTest, CountsWhoseLastShowCoversEveryEarlierOneAreHandedOver) {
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
      {"bytes below -999,999,999, then past 9,999,999,999",
       Listing(12, -99999999) + Listing(35, 999999999), true},
      {"files past 999,999", testing::ListingWithEmptyLines(1'000'000), true},
      {"fitting counts", Listing(2, 999999999), true},
  };
  std::vector<std::string> listings;
  for (const Case& c : cases) listings.push_back(c.listing);
  WriteBoard(listings);
  CountAhead pool(Files(), "BOARD.CFG", 2);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(TakeBegun(pool, static_cast<int>(i + 1)).has_value(), cases[i].handed_over)
        << cases[i].what;
  }
}

// A listing changed after a thread counted it, in the three ways whose stamps alone could
// look the same: each count is refused, and the run counts the listing itself.
TEST_F(CountAheadTest, ACountOfAListingChangedSinceItsOpenIsRefused) {
  board_.Write("NOW", "");
  const platform::FileTime write_began = StampNow("NOW", [](auto&) {}).taken;
  struct Case {
    const char* what;
    StampHook stamps;
    bool times_put_back;
  };
  const std::vector<Case> cases = {
      {"same-size rewrite where times are whole seconds",
       [](platform::FileStamp& stamp) {
         stamp.modified.nanoseconds = stamp.changed.nanoseconds = 0;
       },
       false},
      {"a write under way at the open, its times set when it began",
       [write_began](platform::FileStamp& stamp) { stamp.modified = stamp.changed = write_began; },
       false},
      {"times put back as touch -r does", Aged, true},
  };
  for (const Case& c : cases) {
    WriteBoard({Listing(3, 100), Listing(1, 1)});
    const auto modified =
        std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time("L1.LST"));
    std::filesystem::last_write_time("L1.LST", modified);
    CountAhead pool(Files(c.stamps), "BOARD.CFG", 1);
    // One thread: it begins line 2 once it is done with line 1.
    ASSERT_TRUE(pool.AwaitBegun(2, kTimeBound)) << c.what;
    board_.Write("L1.LST", Listing(3, 200));
    if (c.times_put_back) std::filesystem::last_write_time("L1.LST", modified);
    const platform::FileStamp opened = StampNow("L1.LST", c.stamps);
    EXPECT_FALSE(pool.Take(1, "L1.LST", opened, 0, Bounded())) << c.what;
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
    bool AwaitReached(const std::string& name) {
      std::unique_lock lock(mutex);
      return changed.wait_for(lock, kTimeBound, [&] { return reached == name; });
    }
  } gate;
  const CountAhead::FileSystemMaker files = [&gate] {
    auto fault_files = std::make_unique<testing::FaultFileSystem>();
    fault_files->OnStamp([](const std::string&, platform::FileStamp& stamp) { Aged(stamp); });
    fault_files->OnRead([&gate](const std::string& name) {
      if (name == "BOARD.CFG") return;
      std::unique_lock lock(gate.mutex);
      if (++gate.reads[name] != 2) return;
      gate.reached = name;
      gate.changed.notify_all();
      gate.changed.wait_for(lock, kTimeBound, [&] { return gate.open.count(name) > 0; });
    });
    return fault_files;
  };
  CountAhead pool(files, "BOARD.CFG", 1);
  // One buffer of the first read: less than half of it.
  ASSERT_TRUE(gate.AwaitReached("L1.LST"));
  const platform::FileStamp first = StampNow("L1.LST");
  EXPECT_FALSE(pool.Take(1, "L1.LST", first, first.size / 2, Bounded()));
  gate.Open("L1.LST");
  // The thread stops there and goes on to the next listing, which is waited for.
  ASSERT_TRUE(gate.AwaitReached("L2.LST"));
  const std::optional<CountedAhead> counted = pool.Take(2, "L2.LST", StampNow("L2.LST"), 64 * 1024,
                                                        Bounded([&gate] { gate.Open("L2.LST"); }));
  ASSERT_TRUE(counted);
  EXPECT_EQ(counted->files, 5000u);
  std::lock_guard lock(gate.mutex);
  EXPECT_EQ(gate.reads["L1.LST"], 2);
}

TEST_F(CountAheadTest, HandsOverNothingForAnotherNameOrALineAlreadyPassed) {
  WriteBoard({Listing(1, 1), Listing(2, 2), Listing(3, 3)});
  CountAhead pool(Files(), "BOARD.CFG", 2);
  ASSERT_TRUE(pool.AwaitBegun(3, kTimeBound));
  EXPECT_FALSE(pool.Take(2, "OTHER.LST", StampNow("L2.LST"), 0, Bounded()));
  EXPECT_FALSE(TakeBegun(pool, 1));  // given up when line 2 was asked for
  EXPECT_TRUE(TakeBegun(pool, 3));
  EXPECT_FALSE(TakeBegun(pool, 4));  // no such line
}

// The header file of line 1, named as line 2's listing in other letters: the run replaces
// it before it gets to line 2, so no thread counts it.
TEST_F(CountAheadTest, AListingThatAnEarlierLineReplacesIsLeftToTheRun) {
  board_.Write("BOARD.CFG", "Board\r\nMENU.TXT,\r\n1,L1.LST,One\r\n2,klvard.001,Two\r\n");
  board_.Write("L1.LST", Listing(1, 1));
  board_.Write("KLVARD.001", Listing(2, 2));
  for (const bool header_files : {true, false}) {
    CountAhead pool(Files(), "BOARD.CFG", 2, {!header_files, "", "ARD"});
    ASSERT_TRUE(pool.AwaitBegun(2, kTimeBound));
    EXPECT_EQ(pool.Take(2, "klvard.001", StampNow("KLVARD.001"), 0, Bounded()).has_value(),
              !header_files);
  }
}

// A failure in a thread, while it takes a line or while it counts one, ends nothing but
// that thread's counts.
TEST_F(CountAheadTest, AFailureInAThreadEndsOnlyItsCounts) {
  WriteBoard({Listing(3, 100), Listing(2, 50)});
  for (const char* failing : {"BOARD.CFG", "L1.LST"}) {
    const CountAhead::FileSystemMaker files = [failing] {
      auto fault_files = std::make_unique<testing::FaultFileSystem>();
      fault_files->OnStamp([](const std::string&, platform::FileStamp& stamp) { Aged(stamp); });
      fault_files->OnRead([failing](const std::string& name) {
        if (name == failing) throw std::runtime_error("read failed");
      });
      return fault_files;
    };
    CountAhead pool(files, "BOARD.CFG", 2);
    EXPECT_FALSE(TakeBegun(pool, 1)) << failing;
    EXPECT_EQ(TakeBegun(pool, 2).has_value(), failing != std::string("BOARD.CFG")) << failing;
  }
}

// A failure while the pool makes its threads' file systems leaves it as a throw, with no
// thread left running.
TEST_F(CountAheadTest, AFailureWhileThePoolStartsLeavesNoThreadRunning) {
  WriteBoard({Listing(3, 100), Listing(2, 50)});
  int made = 0;
  const CountAhead::FileSystemMaker fails_third =
      [&made]() -> std::unique_ptr<platform::FileSystem> {
    if (++made == 3) throw std::runtime_error("no file system");
    return Files()();
  };
  EXPECT_THROW(CountAhead(fails_third, "BOARD.CFG", 3), std::runtime_error);
  EXPECT_EQ(made, 3);
}

TEST_F(CountAheadTest, AStampTellsAChangedOrReplacedFile) {
  const auto stamp_of = [](const std::string& name) { return StampNow(name, [](auto&) {}); };
  board_.Write("A.LST", Listing(2, 10));
  const platform::FileStamp before = stamp_of("A.LST");
  EXPECT_TRUE(before.Matches(stamp_of("A.LST")));
  board_.Write("A.LST", Listing(3, 10));  // longer
  EXPECT_FALSE(before.Matches(stamp_of("A.LST")));
  const platform::FileStamp rewritten = stamp_of("A.LST");
  board_.Write("B.LST", Listing(3, 10));
  std::filesystem::rename("B.LST", "A.LST");  // another file of the same size
  EXPECT_FALSE(rewritten.Matches(stamp_of("A.LST")));
  // A time in whole seconds, which every host can set.
  const auto modified =
      std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time("A.LST"));
  std::filesystem::last_write_time("A.LST", modified);
  const platform::FileStamp replaced = stamp_of("A.LST");
  board_.Write("A.LST", Listing(3, 20));  // the same size, its time put back
  std::filesystem::last_write_time("A.LST", modified);
  EXPECT_EQ(stamp_of("A.LST").modified, replaced.modified);
  EXPECT_FALSE(replaced.Matches(stamp_of("A.LST")));
  EXPECT_FALSE(platform::FileStamp{}.Matches(platform::FileStamp{}));
}

// The threads start one another: a pool stopped at once is stopped with some of them
// still starting others.
TEST_F(CountAheadTest, StopsPromptlyWithListingsStillToCount) {
  std::vector<std::string> listings(30, Listing(20000, 9));
  WriteBoard(listings);
  for (const int workers : {3, CountAhead::kMostWorkers}) {
    CountAhead pool(Files(), "BOARD.CFG", workers);
    EXPECT_TRUE(TakeBegun(pool, 1)) << workers;
    CountAhead stopped_at_once(Files(), "BOARD.CFG", workers);
  }  // joins here, with the threads mid-way
}

TEST_F(CountAheadTest, WithoutItsConfigurationThePoolCountsNothing) {
  WriteBoard({Listing(1, 1)});
  CountAhead no_config(Files(), "NONE.CFG", 2);
  EXPECT_FALSE(no_config.Take(1, "L1.LST", StampNow("L1.LST"), 0, Bounded()));
}

TEST(CountAheadWorkersTest, NoThreadsBelowThreeCoresAndOneLessThanTheCoresAbove) {
  EXPECT_EQ(CountAhead::WorkersFor(1), 0);
  EXPECT_EQ(CountAhead::WorkersFor(2), 0);
  EXPECT_EQ(CountAhead::WorkersFor(3), 2);
  EXPECT_EQ(CountAhead::WorkersFor(15), 14);
  EXPECT_EQ(CountAhead::WorkersFor(64), CountAhead::kMostWorkers);
}

}  // namespace
}  // namespace kelvo::run
