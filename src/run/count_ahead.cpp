#include "run/count_ahead.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <system_error>

#include "config/config_reader.h"
#include "listing/counters.h"
#include "listing/file_line.h"
#include "run/count_widths.h"

namespace kelvo::run {
namespace {

// Looks at the shows of a listing's counts as the table row would make them. Each show
// writes its two texts from the same columns as the one before, so when no text is ever
// shorter than the one before it and none runs past column 80, the last show covers every
// cell that an earlier one wrote: the row ends as if only the last had been made.
class ShowWidths : public listing::CountSink {
 public:
  explicit ShowWidths(CountedAhead& counted) : counted_(counted) {}
  listing::SteadyCounts Show(double files, double bytes) override {
    const CountWidths widths = WidthsOf(files, bytes);
    if (widths.RunsOnToNextRow() || (counted_.shown && widths.Narrower(last_))) {
      counted_.steady = false;
    }
    last_ = widths;
    counted_.shown = true;
    return widths.RunsOnToNextRow() ? listing::kNoSteadyCounts : SteadyAround(files, bytes);
  }

 private:
  CountedAhead& counted_;
  CountWidths last_;
};

// Keeps the first bytes of a configuration line, as the run reads it.
class ConfigLineSink : public control::LineSink {
 public:
  explicit ConfigLineSink(std::string& line) : line_(line) {}
  void Append(const char* data, std::size_t size) override {
    const std::size_t room =
        config::kConfigLineLimit - std::min(line_.size(), config::kConfigLineLimit);
    line_.append(data, std::min(size, room));
  }

 private:
  std::string& line_;
};

// Whether a further line can be read; false also after a failed read.
bool HasLine(control::LineReader& reader, bool* failed) {
  bool at_end = true;
  if (reader.AtEnd(&at_end) != platform::kNoError) *failed = true;
  return !*failed && !at_end;
}

}  // namespace

bool CountListingAhead(control::LineReader& reader, const std::atomic<bool>& stop,
                       CountProgress& progress, CountedAhead* counted) {
  ShowWidths shows(*counted);
  listing::ListingCount count;
  count.SetSteady(kFittingCounts);
  count.sink = &shows;
  bool failed = false;
  while (HasLine(reader, &failed)) {
    // Counts that are not steady are of no use to the run: it counts such a listing itself.
    if (stop.load(std::memory_order_relaxed) || progress.given_up.load(std::memory_order_relaxed) ||
        !counted->steady) {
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
  return counted->steady;
}

CountAhead::CountAhead(const FileSystemMaker& make_files, const std::string& config_name,
                       int workers) {
  config_files_ = make_files();
  std::unique_ptr<platform::RawFile> config;
  if (!config_files_ || config_files_->OpenRead(config_name, &config) != platform::kNoError) {
    return;  // nothing to count ahead: the run counts every listing itself
  }
  config_.Attach(std::move(config));
  for (int i = 0; i < workers; ++i) {
    auto worker = std::make_unique<Worker>();
    worker->files = make_files();
    if (!worker->files) break;
    workers_.push_back(std::move(worker));
    try {
      threads_.emplace_back(
          [this, &worker = *workers_.back()] { Work(*worker.files, worker.progress); });
    } catch (const std::system_error&) {
      break;  // fewer threads, or none: the run counts what they do not
    }
  }
}

CountAhead::~CountAhead() { Stop(); }

int CountAhead::WorkersFor(unsigned cores) {
  if (cores < 3) return 0;
  return static_cast<int>(std::min(cores - 1, 4u));
}

void CountAhead::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.store(true, std::memory_order_relaxed);
  room_.notify_all();
  news_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
  if (std::unique_ptr<platform::RawFile> config = config_.Detach()) (void)config->Close();
}

bool CountAhead::ReadDirectoryLine(std::string* listing_name) {
  while (!config_done_) {
    bool failed = false;
    if (!HasLine(config_, &failed)) break;
    std::string line;
    ConfigLineSink sink(line);
    if (config_.ReadLine(sink) != platform::kNoError) break;
    // The board's name and the header paths come first.
    if (++lines_read_ <= 2) continue;
    if (config::KindOfConfigLine(line) != config::ConfigLineKind::kDirectory) continue;
    config::DirectoryLine dir;
    // A line that cannot be split ends the run there.
    if (config::SplitDirectoryLine(line, dir) != platform::kNoError) break;
    *listing_name = std::move(dir.listing_name);
    return true;
  }
  config_done_ = true;
  return false;
}

bool CountAhead::NextJob(std::unique_lock<std::mutex>& lock, CountProgress& progress, Job* job) {
  while (true) {
    room_.wait(lock, [this] { return stopping_ || next_ordinal_ <= asked_ + kLinesAhead; });
    if (stopping_) return false;
    if (!ReadDirectoryLine(&job->name)) {
      news_.notify_all();
      // Idle until the pool stops: a thread is only ever ended by Stop(), which joins it,
      // and a process ended at once (a second termination signal) leaves none unjoined.
      room_.wait(lock, [this] { return stopping_; });
      return false;
    }
    job->ordinal = next_ordinal_++;
    news_.notify_all();
    if (job->ordinal > asked_) break;  // lines the run has passed are left to it
  }
  Slot& slot = slots_[job->ordinal];
  slot.name = job->name;
  slot.progress = &progress;
  progress.bytes_read.store(0, std::memory_order_relaxed);
  progress.given_up.store(false, std::memory_order_relaxed);
  return true;
}

void CountAhead::Work(platform::FileSystem& files, CountProgress& progress) {
  control::LineReader reader(64 * 1024);
  std::unique_lock lock(mutex_);
  Job job;
  while (NextJob(lock, progress, &job)) {
    lock.unlock();
    CountedAhead counted;
    bool counted_whole = false;
    try {
      std::unique_ptr<platform::RawFile> file;
      if (files.OpenRead(job.name, &file) == platform::kNoError) {
        counted.stamp = file->Stamp();
        reader.Attach(std::move(file));
        counted_whole = counted.stamp.known && CountListingAhead(reader, stop_, progress, &counted);
        if (std::unique_ptr<platform::RawFile> done = reader.Detach()) (void)done->Close();
      }
    } catch (...) {
      counted_whole = false;  // the run counts it itself
    }
    lock.lock();
    if (auto slot = slots_.find(job.ordinal); slot != slots_.end()) {
      slot->second.done = true;
      if (counted_whole) slot->second.counts = counted;
    }
    news_.notify_all();
  }
}

void CountAhead::GiveUp(Slot& slot) {
  if (!slot.done) slot.progress->given_up.store(true, std::memory_order_relaxed);
}

void CountAhead::AwaitBegun(int ordinal) {
  std::unique_lock lock(mutex_);
  news_.wait(lock, [&] {
    return stopping_ || config_done_ || threads_.empty() || next_ordinal_ > ordinal;
  });
}

std::optional<CountedAhead> CountAhead::Take(int ordinal, const std::string& name,
                                             std::uint64_t wait_from,
                                             const std::function<void()>& waiting) {
  std::unique_lock lock(mutex_);
  // Room for as many more lines as the run went on: one thread woken for each.
  if (ordinal == asked_ + 1) room_.notify_one();
  if (ordinal > asked_ + 1) room_.notify_all();
  asked_ = std::max(asked_, ordinal);
  // The lines the run has passed: counts no one will take.
  for (auto passed = slots_.begin(); passed != slots_.end() && passed->first < ordinal;) {
    GiveUp(passed->second);
    passed = slots_.erase(passed);
  }
  auto slot = slots_.find(ordinal);
  if (slot == slots_.end()) return std::nullopt;
  // A thread that has not come far enough is stopped: the run counts the listing sooner
  // itself. Its thread is still on this line, as a thread marks its line done, and takes
  // the next, under the lock held here.
  if (!slot->second.done &&
      slot->second.progress->bytes_read.load(std::memory_order_relaxed) < wait_from) {
    GiveUp(slot->second);
    slots_.erase(slot);
    return std::nullopt;
  }
  while (!slot->second.done) {
    if (news_.wait_for(lock, std::chrono::milliseconds(10)) == std::cv_status::timeout) {
      lock.unlock();
      waiting();
      lock.lock();
    }
  }
  std::optional<CountedAhead> counts;
  if (slot->second.name == name) counts = slot->second.counts;
  slots_.erase(slot);
  return counts;
}

}  // namespace kelvo::run
