#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "config/config_reader.h"
#include "control/line_reader.h"
#include "platform/file_system.h"
#include "run/header_file_names.h"

namespace kelvo::run {

/// A listing of this size or less is counted by the run sooner than a thread could hand
/// its counts over: the run does not wait for one.
inline constexpr std::uint64_t kSmallListingBytes = 64 * 1024;

/// How long before a thread's open of a listing its times must lie for the thread's count
/// to be used: a change within that time could leave times that a later change repeats
/// (times kept in whole seconds, or set when a write began).
inline constexpr std::int64_t kSettledSeconds = 2;

/// The counts of one listing made off the run, and what the run needs to tell whether
/// they are the ones it would make itself.
struct CountedAhead {
  platform::FileStamp opened;   ///< the listing as the thread opened it
  platform::FileStamp counted;  ///< the listing once the thread had counted it
  std::uint64_t files = 0;
  double bytes = 0;
  bool shown = false;  ///< the counts were shown at least once
  /// The greatest files and the least and greatest bytes among the counts shown.
  double most_files = 0, least_bytes = 0, most_bytes = 0;
};

/// True when `counted` are the counts of the listing that the run opened with the stamp
/// `run_opened`: the thread's stamps at its open and after its count both equal the run's,
/// and the listing's modification and change times lie kSettledSeconds or more before the
/// thread's open. Any change since then shows in the stamps: it sets a later change time,
/// whatever the modification time is set to.
bool StillCurrent(const CountedAhead& counted, const platform::FileStamp& run_opened);

/// True when the last show of the counts leaves the directory's table row as every show of
/// them made in turn would: its texts are as wide as those of the greatest files and of the
/// least and greatest bytes shown, so that it covers every cell an earlier show wrote, and
/// none runs past column 80.
bool LastShowCoversAll(const CountedAhead& counted);

/// How far a thread's count of one listing has come, for the run to tell whether to wait
/// for it, and the run's word that it counts the listing itself.
struct CountProgress {
  std::atomic<std::uint64_t> bytes_read{0};
  std::atomic<bool> given_up{false};
};

/// Counts the listing attached to `reader` as the run does, the shows of its counts looked
/// at but made nowhere, telling `progress` the bytes read after each buffer; false when a
/// read fails, `stop` or `progress.given_up` is set meanwhile, or a show runs past column
/// 80 (then the counting stops there).
bool CountListingAhead(control::LineReader& reader, const std::stop_token& stop,
                       CountProgress& progress, CountedAhead* counted);

/// A pool of threads that count the listings of a configuration's directory lines ahead of
/// the run, each through a file system of its own and under no lock, a few lines ahead at
/// most.
class CountAhead {
 public:
  /// Makes a file system for one thread.
  using FileSystemMaker = std::function<std::unique_ptr<platform::FileSystem>()>;

  /// Starts `workers` threads on the configuration `config_name` (fewer when the host has
  /// no more to give), for a run that writes `header_files`. The threads start one another,
  /// so that the run waits for the start of the first only. A throw from `make_files`
  /// leaves no thread started.
  CountAhead(const FileSystemMaker& make_files, const std::string& config_name, int workers,
             HeaderFileNames header_files = {});
  /// Stops and joins the threads.
  ~CountAhead();
  CountAhead(const CountAhead&) = delete;
  CountAhead& operator=(const CountAhead&) = delete;

  /// The threads to start on a machine of `cores` cores: none below three, one less than
  /// the cores above, and no more than kMostWorkers.
  static int WorkersFor(unsigned cores);
  /// The most threads started: each holds a read buffer and a stack.
  static constexpr int kMostWorkers = 15;

  /// The counts of the listing of directory line `ordinal` (from 1) when a thread counted
  /// it under the name `name`, StillCurrent() for the run's stamp `opened` of it, and
  /// LastShowCoversAll(). A count under way is waited for once its thread has read
  /// `wait_from` bytes of the listing, with `waiting` called every few milliseconds
  /// meanwhile (it may throw), and else given up; a line not yet begun is never begun.
  /// Nothing when there are no counts to take. The lines before `ordinal` are given up.
  std::optional<CountedAhead> Take(int ordinal, const std::string& name,
                                   const platform::FileStamp& opened, std::uint64_t wait_from,
                                   const std::function<void()>& waiting);
  /// The `wait_from` that never waits.
  static constexpr std::uint64_t kNeverWait = ~std::uint64_t{0};
  /// Waits until a thread has begun directory line `ordinal`, or none will; false when
  /// `limit` passed first.
  bool AwaitBegun(int ordinal, std::chrono::milliseconds limit);
  /// Stops the threads and joins them; nothing is counted afterwards.
  void Stop();

 private:
  /// One directory line's listing, from its claim by a thread until the run takes it or
  /// passes it, and the thread is done with it.
  struct Job {
    std::string name;
    CountProgress progress;
    bool done = false;                    // under the pool's lock
    std::optional<CountedAhead> counted;  // counted whole; under the pool's lock
  };

  /// Starts the thread of `slot`, or, when it cannot start or the threads are stopped,
  /// counts it and the slots it would start as gone.
  void Start(std::size_t slot);
  /// The directory lines a thread may still claim before it is too far ahead of the run.
  /// Called with the lock held.
  int Room() const { return asked_ + lines_ahead_ - next_ordinal_ + 1; }
  /// Wakes one of the threads waiting for room, unless one was woken and has not run yet:
  /// one wake at a time. Called with the lock held.
  void WakeOne();
  /// Claims the next directory line for a thread, waiting while it is too far ahead of the
  /// run; nothing when there is none or `stop` is set.
  std::shared_ptr<Job> NextJob(const std::stop_token& stop);
  /// The listing name of the configuration's next directory line; false at its end, or
  /// at a line that cannot be split. Called with the lock held.
  bool ReadDirectoryLine(std::string* listing_name);
  /// True when the run replaces the file `name` before it gets to the line that names it as
  /// a listing: a header file of an earlier line. A count of it could never be used, and a
  /// thread reading it could keep the run from replacing it where open files cannot be
  /// replaced. Called with the lock held.
  bool ReplacedBefore(const std::string& name) const;
  /// The work of the thread of `slot`: it starts the threads of the slots after it, then
  /// counts.
  void Work(std::size_t slot);

  /// Lines ahead of the run at the least, whatever the threads.
  static constexpr int kLinesAhead = 8;
  /// A listing bigger than this takes a thread long enough for another to be woken.
  static constexpr std::uint64_t kBusyListingBytes = 1024 * 1024;

  std::mutex mutex_;
  std::condition_variable_any room_;  // for the threads: a word to claim a line
  std::condition_variable news_;      // for the run: a line was begun or counted
  std::unique_ptr<platform::FileSystem> config_files_;
  control::LineReader config_{64 * 1024};
  config::DirectoryLine dir_;  // the directory line read last
  HeaderFileNames header_files_;
  std::set<std::string> replaced_;            // the header files of the lines read, folded
  bool header_read_ = false;                  // the configuration's first two lines
  bool config_done_ = false;                  // no further directory line will be handed out
  int next_ordinal_ = 1;                      // the directory line to be read next
  int asked_ = 0;                             // the last directory line the run asked for
  int lines_ahead_ = kLinesAhead;             // how far ahead of the run a line is claimed
  int idle_ = 0;                              // threads waiting for room
  bool waking_ = false;                       // one of those was woken and has not run yet
  std::size_t alive_ = 0;                     // threads started or to be, not yet done
  std::map<int, std::shared_ptr<Job>> jobs_;  // lines claimed and not yet taken or passed
  std::vector<std::unique_ptr<platform::FileSystem>> thread_files_;
  std::stop_source stop_;  // for every thread
  // The threads, last: stopped and joined before the rest goes. Slot i is filled by the
  // thread of slot (i - 1) / 2 (slot 0 by the pool), and so is joined after it.
  std::vector<std::jthread> threads_;
};

}  // namespace kelvo::run
