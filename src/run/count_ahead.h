#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "control/line_reader.h"
#include "platform/file_system.h"

namespace kelvo::run {

/// A listing of this size or less is counted by the run sooner than a thread could hand
/// its counts over: the run does not wait for one.
inline constexpr std::uint64_t kSmallListingBytes = 64 * 1024;

/// The counts of one listing made off the run, and what the run needs to tell whether
/// they are the ones it would make itself.
struct CountedAhead {
  platform::FileStamp stamp;  ///< the listing as it was opened for the count
  std::uint64_t files = 0;
  double bytes = 0;
  bool shown = false;  ///< the counts were shown at least once
  /// No show's text was shorter than the one before it and none ran past column 80: the
  /// last show covers the cells of all the others.
  bool steady = true;
};

/// How far a thread's count of one listing has come, for the run to tell whether to wait
/// for it, and the run's word that it counts the listing itself.
struct CountProgress {
  std::atomic<std::uint64_t> bytes_read{0};
  std::atomic<bool> given_up{false};
};

/// Counts the listing attached to `reader` as the run does, the shows of its counts
/// looked at but made nowhere, telling `progress` the bytes read after each buffer; false
/// when a read fails, `stop` or `progress.given_up` is set meanwhile, or the counts are
/// found not steady (then the counting stops there).
bool CountListingAhead(control::LineReader& reader, const std::atomic<bool>& stop,
                       CountProgress& progress, CountedAhead* counted);

/// A small pool of threads that count the listings of a configuration's directory lines
/// ahead of the run, each through a file system of its own, a few lines ahead at most.
class CountAhead {
 public:
  /// Makes a file system for one thread.
  using FileSystemMaker = std::function<std::unique_ptr<platform::FileSystem>()>;

  /// Starts `workers` threads on the configuration `config_name`.
  CountAhead(const FileSystemMaker& make_files, const std::string& config_name, int workers);
  /// Stops and joins the threads.
  ~CountAhead();
  CountAhead(const CountAhead&) = delete;
  CountAhead& operator=(const CountAhead&) = delete;

  /// The threads to start on a machine of `cores` cores: none below three.
  static int WorkersFor(unsigned cores);

  /// The counts of the listing of directory line `ordinal` (from 1) when a thread counted
  /// it under the name `name`. A count under way is waited for once its thread has read
  /// `wait_from` bytes of the listing, with `waiting` called every few milliseconds
  /// meanwhile (it may throw), and else given up, the thread stopped; a line not yet begun
  /// is never begun. Nothing when there are no counts to take. The lines before `ordinal`
  /// are given up.
  std::optional<CountedAhead> Take(int ordinal, const std::string& name, std::uint64_t wait_from,
                                   const std::function<void()>& waiting);
  /// The `wait_from` that never waits.
  static constexpr std::uint64_t kNeverWait = ~std::uint64_t{0};
  /// Waits until a thread has begun directory line `ordinal`, or none will.
  void AwaitBegun(int ordinal);
  /// Stops the threads and joins them; nothing is counted afterwards.
  void Stop();

 private:
  struct Job {
    int ordinal = 0;
    std::string name;
  };
  struct Slot {
    std::string name;
    bool done = false;
    CountProgress* progress = nullptr;  // of the thread counting it; looked at until done
    std::optional<CountedAhead> counts;
  };

  /// A thread with a file system of its own, and how far its count has come.
  struct Worker {
    std::unique_ptr<platform::FileSystem> files;
    CountProgress progress;
  };

  /// Claims the next directory line to count for the thread of `progress`, waiting while
  /// it is too far ahead; false when there is none or the pool stops. Called with `lock`
  /// held.
  bool NextJob(std::unique_lock<std::mutex>& lock, CountProgress& progress, Job* job);
  /// Stops the thread counting the line of `slot`, if it is still at it. Called with the
  /// lock held, so that the thread is still on that line.
  void GiveUp(Slot& slot);
  /// Reads the configuration up to its next directory line; false at its end.
  bool ReadDirectoryLine(std::string* listing_name);
  /// One thread's work, through `files`, its progress told in `progress`.
  void Work(platform::FileSystem& files, CountProgress& progress);

  static constexpr int kLinesAhead = 8;

  std::mutex mutex_;
  std::condition_variable room_;  // for the threads: the run went on, or the pool stops
  std::condition_variable news_;  // for the run: a line was begun or counted
  std::atomic<bool> stop_{false};
  bool stopping_ = false;
  std::unique_ptr<platform::FileSystem> config_files_;
  control::LineReader config_{64 * 1024};
  int lines_read_ = 0;    // configuration lines read
  int next_ordinal_ = 1;  // the directory line to be read next
  int asked_ = 0;         // the last directory line the run asked for
  bool config_done_ = false;
  std::map<int, Slot> slots_;  // lines claimed and not yet taken
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;
};

}  // namespace kelvo::run
