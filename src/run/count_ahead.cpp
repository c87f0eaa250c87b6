#include "run/count_ahead.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "config/config_reader.h"
#include "listing/counters.h"
#include "listing/file_line.h"
#include "run/count_widths.h"
#include "text/upper_case.h"

namespace kelvo::run {
namespace {

// Keeps the least and greatest counts of a listing's shows, and whether one ran past
// column 80, as the table row would show them.
class ShownRange : public listing::CountSink {
 public:
  explicit ShownRange(CountedAhead& counted) : counted_(counted) {}
  listing::SteadyCounts Show(double files, double bytes) override {
    if (!counted_.shown) {
      counted_.most_files = files;
      counted_.least_bytes = counted_.most_bytes = bytes;
    }
    counted_.shown = true;
    counted_.most_files = std::max(counted_.most_files, files);
    counted_.least_bytes = std::min(counted_.least_bytes, bytes);
    counted_.most_bytes = std::max(counted_.most_bytes, bytes);
    if (WidthsOf(files, bytes).RunsOnToNextRow()) {
      wrapped_ = true;
      return listing::kNoSteadyCounts;
    }
    // The shows left out meanwhile have texts as wide as this one's.
    return SteadyAround(files, bytes);
  }
  bool wrapped() const { return wrapped_; }

 private:
  CountedAhead& counted_;
  bool wrapped_ = false;
};

// Whether a further line can be read; false also after a failed read.
bool HasLine(control::LineReader& reader, bool* failed) {
  bool at_end = true;
  if (reader.AtEnd(&at_end) != platform::kNoError) *failed = true;
  return !*failed && !at_end;
}

// True when the file's times lie kSettledSeconds or more before its stamp was taken.
bool Settled(const platform::FileStamp& stamp) {
  const platform::FileTime limit{stamp.taken.seconds - kSettledSeconds, stamp.taken.nanoseconds};
  return stamp.modified <= limit && stamp.changed <= limit;
}

// Opens listing `name` through `files` and counts it with `reader`, telling `opened` its
// size once it is open; nothing when it cannot be opened or counted whole, or when its
// count could never be used.
std::optional<CountedAhead> CountOne(platform::FileSystem& files, control::LineReader& reader,
                                     const std::string& name, const std::stop_token& stop,
                                     CountProgress& progress,
                                     const std::function<void(std::uint64_t)>& opened) {
  std::unique_ptr<platform::RawFile> file;
  if (files.OpenUnlocked(name, &file) != platform::kNoError) return std::nullopt;
  CountedAhead counted;
  counted.opened = file->Stamp();
  opened(counted.opened.size);
  reader.Attach(std::move(file));
  const bool whole = counted.opened.known && Settled(counted.opened) &&
                     CountListingAhead(reader, stop, progress, &counted);
  const std::unique_ptr<platform::RawFile> done = reader.Detach();
  if (whole) counted.counted = done->StampNow();
  (void)done->Close();
  if (!whole) return std::nullopt;
  return counted;
}

// A DOS-form name as names of one file compare on every host: letters in upper case, and
// "/" written as a backslash.
std::string FoldedName(std::string name) {
  for (char& c : name) c = c == '/' ? '\\' : text::UpperCase(c);
  return name;
}

}  // namespace

bool StillCurrent(const CountedAhead& counted, const platform::FileStamp& run_opened) {
  return counted.opened.Matches(run_opened) && counted.counted.Matches(run_opened) &&
         Settled(counted.opened);
}

bool LastShowCoversAll(const CountedAhead& counted) {
  if (!counted.shown) return true;
  const CountWidths last = WidthsOf(static_cast<double>(counted.files), counted.bytes);
  return !last.RunsOnToNextRow() &&
         !last.Narrower(WidthsOf(counted.most_files, counted.most_bytes)) &&
         !last.Narrower(WidthsOf(counted.most_files, counted.least_bytes));
}

bool CountListingAhead(control::LineReader& reader, const std::stop_token& stop,
                       CountProgress& progress, CountedAhead* counted) {
  ShownRange shows(*counted);
  listing::ListingCount count;
  count.SetSteady(kFittingCounts);
  count.sink = &shows;
  bool failed = false;
  // A line of many reads (a binary, a file of the kernel's) is left between two of them
  // once the count is no longer wanted, so that no stop of the run waits for its end.
  reader.SetBetweenReads(
      [&] { return stop.stop_requested() || progress.given_up.load(std::memory_order_relaxed); });
  while (HasLine(reader, &failed)) {
    // A row that runs on into the next one is drawn show by show: the run counts it itself.
    if (stop.stop_requested() || progress.given_up.load(std::memory_order_relaxed) ||
        shows.wrapped()) {
      return false;
    }
    count = reader.TakeBufferedLines(std::move(count));
    progress.bytes_read.store(reader.bytes_read(), std::memory_order_relaxed);
    count.ShowNoted();
    if (!HasLine(reader, &failed)) break;
    // A line that runs over the end of the buffer.
    std::string_view head;
    std::size_t length = 0;
    if (reader.ReadLineHead(listing::kFileLineHead, &head, &length) != platform::kNoError) {
      return false;
    }
    count(head, length);
    count.ShowNoted();
  }
  if (failed) return false;
  count.ShowNoted();
  if (count.searching) shows.Show(static_cast<double>(count.files), count.bytes);
  counted->files = count.files;
  counted->bytes = count.bytes;
  return !shows.wrapped();
}

CountAhead::CountAhead(const FileSystemMaker& make_files, const std::string& config_name,
                       int workers, HeaderFileNames header_files)
    : header_files_(std::move(header_files)) {
  config_files_ = make_files();
  std::unique_ptr<platform::RawFile> config;
  if (!config_files_ || config_files_->OpenUnlocked(config_name, &config) != platform::kNoError) {
    return;  // nothing to count ahead: the run counts every listing itself
  }
  config_.Attach(std::move(config));
  const std::size_t count = static_cast<std::size_t>(std::max(workers, 0));
  thread_files_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::unique_ptr<platform::FileSystem> files = make_files();
    if (!files) break;
    thread_files_.push_back(std::move(files));
  }
  // Twice as many lines as threads: on big listings each thread has one to count and
  // another, counted, waits for the run.
  lines_ahead_ = std::max(kLinesAhead, 2 * static_cast<int>(thread_files_.size()));
  alive_ = thread_files_.size();
  // The slots are all there before a thread fills one, and no thread runs before the
  // last step that can throw.
  threads_.resize(thread_files_.size());
  if (!threads_.empty()) Start(0);
}

CountAhead::~CountAhead() { Stop(); }

int CountAhead::WorkersFor(unsigned cores) {
  if (cores < 3) return 0;
  return static_cast<int>(std::min(cores - 1, static_cast<unsigned>(kMostWorkers)));
}

void CountAhead::Start(std::size_t slot) {
  if (!stop_.stop_requested()) {
    try {
      threads_[slot] = std::jthread([this, slot] { Work(slot); });
      return;
    } catch (...) {
      // Fewer threads, or none: the run counts what they do not.
    }
  }
  std::size_t gone = 0;
  for (std::size_t first = slot, last = slot; first < threads_.size();
       first = 2 * first + 1, last = 2 * last + 2) {
    gone += std::min(last, threads_.size() - 1) - first + 1;
  }
  std::lock_guard lock(mutex_);
  alive_ -= gone;
  news_.notify_all();
}

void CountAhead::Stop() {
  stop_.request_stop();
  // A slot is filled by the thread of an earlier one: joined in order, each is filled or
  // left empty for good by the time it is joined.
  for (std::jthread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
  if (std::unique_ptr<platform::RawFile> config = config_.Detach()) (void)config->Close();
}

bool CountAhead::ReadDirectoryLine(std::string* listing_name) {
  if (config_done_) return false;
  // A line that cannot be read ends the lines here; the run would end there too.
  const config::NextConfigLine next_line = [this](std::string* line, bool* read) {
    bool at_end = true;
    if (config_.AtEnd(&at_end) != platform::kNoError || at_end) return false;
    line->clear();
    *read = true;
    return config_.ReadLine(line, config::kConfigLineLimit) == platform::kNoError;
  };
  bool found = false;
  // The board's name and the header paths come first. A line that cannot be split ends
  // the run there.
  std::string header;
  bool read = false;
  if (std::exchange(header_read_, true) ||
      (next_line(&header, &read) && next_line(&header, &read))) {
    const auto each = [](config::ConfigLineKind, const std::string&) {};
    found = config::ReadDirectoryLine(next_line, each, dir_, &found) == platform::kNoError && found;
  }
  if (!found) {
    config_done_ = true;
    return false;
  }
  *listing_name = dir_.listing_name;
  return true;
}

bool CountAhead::ReplacedBefore(const std::string& name) const {
  return replaced_.count(FoldedName(name)) > 0;
}

void CountAhead::WakeOne() {
  if (idle_ == 0 || waking_) return;
  waking_ = true;
  room_.notify_one();
}

std::shared_ptr<CountAhead::Job> CountAhead::NextJob(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (Room() <= 0) {
      // Woken only by a word, from the run or from a thread that opened a big listing, so
      // that the threads do not all wake for each line the run goes on by.
      ++idle_;
      room_.wait(lock, stop, [this] { return waking_; });
      --idle_;
      waking_ = false;
      continue;
    }
    std::string name;
    if (!ReadDirectoryLine(&name)) break;
    const int ordinal = next_ordinal_++;
    news_.notify_all();
    const bool replaced = ReplacedBefore(name);
    if (const std::string header = header_files_.Of(dir_); !header.empty()) {
      replaced_.insert(FoldedName(header));
    }
    // Lines the run has passed, and listings it replaces first, are left to it.
    if (ordinal <= asked_ || replaced) continue;
    auto job = std::make_shared<Job>();
    job->name = std::move(name);
    jobs_.emplace(ordinal, job);
    return job;
  }
  news_.notify_all();
  return nullptr;
}

void CountAhead::Work(std::size_t slot) {
  // Each thread starts two more, so that all are running after a few starts' time.
  for (const std::size_t next : {2 * slot + 1, 2 * slot + 2}) {
    if (next < threads_.size()) Start(next);
  }
  const std::stop_token stop = stop_.get_token();
  try {
    control::LineReader reader(64 * 1024);
    // A listing that takes a while to count has another thread woken for the line after
    // it: a single thread keeps ahead of the run through small ones, and many threads only
    // slow the run down there.
    const auto opened = [this](std::uint64_t size) {
      if (size <= kBusyListingBytes) return;
      std::lock_guard lock(mutex_);
      if (Room() > 0) WakeOne();
    };
    while (const std::shared_ptr<Job> job = NextJob(stop)) {
      std::optional<CountedAhead> counted;
      try {
        counted = CountOne(*thread_files_[slot], reader, job->name, stop, job->progress, opened);
      } catch (...) {
        counted.reset();  // the run counts the listing itself
      }
      std::lock_guard lock(mutex_);
      job->done = true;
      job->counted = std::move(counted);
      news_.notify_all();
    }
  } catch (...) {
    // No line is handed out after a failure to read the configuration.
    std::lock_guard lock(mutex_);
    config_done_ = true;
  }
  std::lock_guard lock(mutex_);
  --alive_;
  news_.notify_all();
}

bool CountAhead::AwaitBegun(int ordinal, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return news_.wait_for(lock, limit,
                        [&] { return config_done_ || alive_ == 0 || next_ordinal_ > ordinal; });
}

std::optional<CountedAhead> CountAhead::Take(int ordinal, const std::string& name,
                                             const platform::FileStamp& opened,
                                             std::uint64_t wait_from,
                                             const std::function<void()>& waiting) {
  std::unique_lock lock(mutex_);
  asked_ = std::max(asked_, ordinal);
  // A thread waiting for room is woken once half of it is free, so that the run seldom
  // pays for a wake.
  if (Room() >= std::max(1, lines_ahead_ / 2)) WakeOne();
  // The lines the run has passed, and this one: counts no one else will take.
  const auto passed = jobs_.upper_bound(ordinal);
  std::shared_ptr<Job> job;
  for (auto line = jobs_.begin(); line != passed; ++line) {
    if (line->first == ordinal) {
      job = line->second;
    } else {
      line->second->progress.given_up.store(true, std::memory_order_relaxed);
    }
  }
  jobs_.erase(jobs_.begin(), passed);
  if (!job) return std::nullopt;
  // A thread that has not come far enough is stopped: the run counts the listing sooner
  // itself.
  if (job->name != name ||
      (!job->done && job->progress.bytes_read.load(std::memory_order_relaxed) < wait_from)) {
    job->progress.given_up.store(true, std::memory_order_relaxed);
    return std::nullopt;
  }
  while (!job->done) {
    if (news_.wait_for(lock, std::chrono::milliseconds(10)) == std::cv_status::timeout) {
      lock.unlock();
      waiting();
      lock.lock();
    }
  }
  if (!job->counted || !StillCurrent(*job->counted, opened) || !LastShowCoversAll(*job->counted)) {
    return std::nullopt;
  }
  return job->counted;
}

}  // namespace kelvo::run
