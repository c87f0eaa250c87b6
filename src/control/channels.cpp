#include "control/channels.h"

#include <system_error>
#include <thread>
#include <utility>

#include "text/cp437.h"
#include "text/crlf_check.h"

namespace kelvo::control {
namespace {

// Writes each piece of a line to a write buffer, keeping the first failure.
class CopySink : public LineSink {
 public:
  explicit CopySink(WriteBuffer& out) : out_(out) {}
  void Append(const char* data, std::size_t size) override {
    if (error_ == 0) error_ = out_.Write(data, size);
  }
  platform::ErrorNumber error() const { return error_; }

 private:
  WriteBuffer& out_;
  platform::ErrorNumber error_ = 0;
};

}  // namespace

Channels::Channels(platform::FileSystem& files, ErrorTrap& trap, StepBoundary& boundary)
    : files_(files), trap_(trap), boundary_(boundary) {
  // A line that runs over many reads passes the step boundary between them.
  for (Slot& slot : slots_) {
    slot.reader.SetBetweenReads([this] {
      stop_in_line_ = boundary_.AtBoundary();
      return stop_in_line_.has_value();
    });
  }
}

Channels::~Channels() { (void)WaitForHostCopy(); }

namespace {

StepOutcome Stopped(platform::StopCause cause) {
  StepOutcome stopped;
  stopped.ending = StepOutcome::Ending::kStop;
  stopped.cause = cause;
  return stopped;
}

}  // namespace

template <typename Operation>
StepOutcome Channels::Step(const StepLabel& step, Operation&& operation) {
  if (const std::optional<platform::StopCause> stop = boundary_.AtBoundary()) {
    return Stopped(*stop);
  }
  while (true) {
    const platform::ErrorNumber error = operation();
    if (error == platform::kNoError) return {};
    if (error == LineReader::kInterrupted) return Stopped(*std::exchange(stop_in_line_, {}));
    switch (trap_.Judge(error)) {
      case ErrorTrap::Verdict::kRetry:
        if (const std::optional<platform::StopCause> stop =
                boundary_.WaitToRetry(step, trap_.share_retry_budget())) {
          return Stopped(*stop);
        }
        break;
      case ErrorTrap::Verdict::kContinue:
        return {error};
      case ErrorTrap::Verdict::kFatal:
        fatal_step_ = step.Text();
        return {error, StepOutcome::Ending::kFatal};
    }
  }
}

StepOutcome Channels::AtStepBoundary() {
  if (const std::optional<platform::StopCause> stop = boundary_.AtBoundary()) {
    return Stopped(*stop);
  }
  return {};
}

Channels::Slot* Channels::OpenSlot(int channel) {
  if (channel < 1 || channel >= static_cast<int>(slots_.size())) return nullptr;
  Slot& slot = slots_[channel];
  return slot.reader.attached() || slot.writer.attached() ? &slot : nullptr;
}

std::string_view Channels::NameOn(int channel) {
  const Slot* slot = OpenSlot(channel);
  return slot ? std::string_view(slot->name) : std::string_view();
}

StepOutcome Channels::OpenRead(int channel, const std::string& name) {
  return Step({"opening", name}, [&]() -> platform::ErrorNumber {
    if (OpenSlot(channel)) return platform::kFileAlreadyOpen;
    std::unique_ptr<platform::RawFile> file;
    if (platform::ErrorNumber error = files_.OpenRead(name, &file)) return error;
    slots_[channel].reader.Attach(std::move(file));
    slots_[channel].name = name;
    return platform::kNoError;
  });
}

StepOutcome Channels::Create(int channel, const std::string& name,
                             const platform::CreateOptions& options) {
  return Step({"creating", name}, [&]() -> platform::ErrorNumber {
    if (OpenSlot(channel)) return platform::kFileAlreadyOpen;
    std::unique_ptr<platform::RawFile> file;
    if (platform::ErrorNumber error = files_.Create(name, options, &file)) return error;
    slots_[channel].writer.Attach(std::move(file));
    slots_[channel].name = name;
    slots_[channel].write_error = platform::kNoError;
    return platform::kNoError;
  });
}

StepOutcome Channels::ReadFolderOf(const std::string& name,
                                   std::vector<platform::FolderEntry>* entries) {
  if (const std::optional<platform::StopCause> stop = boundary_.AtBoundary()) {
    return Stopped(*stop);
  }
  return {files_.ReadFolderOf(name, entries)};
}

platform::FileStamp Channels::StampOf(int channel) {
  const Slot* slot = OpenSlot(channel);
  const platform::RawFile* file = slot ? slot->reader.file() : nullptr;
  return file ? file->Stamp() : platform::FileStamp{};
}

platform::FileOrigin Channels::OriginOf(int channel) {
  const Slot* slot = OpenSlot(channel);
  const platform::RawFile* file = slot ? slot->reader.file() : nullptr;
  return file ? file->Origin() : platform::FileOrigin{};
}

StepOutcome Channels::AtEnd(int channel, bool* at_end) {
  // Nearly always the buffer already holds the next line: no step to take.
  if (Slot* slot = OpenSlot(channel); slot && slot->reader.HasBufferedLine()) {
    *at_end = false;
    return {};
  }
  *at_end = true;
  // A read that fails here is kept for the next read, which reports it. A channel that
  // is not open has no further line; that is all its failure says.
  StepOutcome looked = Step({"reading", NameOn(channel)}, [&]() -> platform::ErrorNumber {
    Slot* slot = OpenSlot(channel);
    if (!slot || !slot->reader.attached()) return platform::kBadFileNumber;
    return slot->reader.AtEnd(at_end);
  });
  if (!looked.ends_run()) looked.error = platform::kNoError;
  return looked;
}

StepOutcome Channels::ReadLine(int channel, std::string* line, std::size_t keep) {
  line->clear();
  StepOutcome read = Step({"reading", NameOn(channel)}, [&]() -> platform::ErrorNumber {
    Slot* slot = OpenSlot(channel);
    if (!slot || !slot->reader.attached()) return platform::kBadFileNumber;
    return slot->reader.ReadLine(line, keep);
  });
  if (read.error != platform::kNoError) {
    line->clear();
    if (Slot* slot = OpenSlot(channel)) slot->reader.MarkEnded();
  }
  return read;
}

StepOutcome Channels::ReadLineHeadStep(int channel, std::string_view* head, std::size_t keep,
                                       std::size_t* length) {
  *length = 0;
  StepOutcome read = Step({"reading", NameOn(channel)}, [&]() -> platform::ErrorNumber {
    Slot* slot = OpenSlot(channel);
    if (!slot || !slot->reader.attached()) return platform::kBadFileNumber;
    return slot->reader.ReadLineHead(keep, head, length);
  });
  if (read.error != platform::kNoError) {
    *head = {};
    *length = 0;
    if (Slot* slot = OpenSlot(channel)) slot->reader.MarkEnded();
  }
  return read;
}

StepOutcome Channels::CopyLine(int from, int to) {
  Slot* in = OpenSlot(from);
  Slot* out = OpenSlot(to);
  if (!in || !in->reader.attached() || !out || !out->writer.attached()) {
    return Step({"copying", NameOn(from)}, [] { return platform::kBadFileNumber; });
  }
  const StepLabel writing{"writing", out->name};
  // Nearly every line lies whole in the read buffer: copied from there in one step.
  std::string_view line;
  if (in->reader.TakeBufferedLine(&line)) {
    return KeepWriteError(*out, Step(writing, [&] { return out->writer.WriteLine(line); }));
  }
  CopySink sink(out->writer);
  StepOutcome read = Step({"reading", in->name}, [&] { return in->reader.ReadLine(sink); });
  if (read.error != platform::kNoError || read.ends_run()) {
    in->reader.MarkEnded();
    return read;
  }
  return KeepWriteError(*out, Step(writing, [&] {
    return sink.error() ? sink.error()
                        : out->writer.Write(text::kLineEnd.data(), text::kLineEnd.size());
  }));
}

bool Channels::WatchLineEnds(int channel) {
  Slot* slot = OpenSlot(channel);
  return slot && slot->reader.WatchLineEnds();
}

void Channels::StartCopyUnchanged(int from, int to) {
  (void)WaitForHostCopy();
  Slot* in = OpenSlot(from);
  Slot* out = OpenSlot(to);
  if (!in || !in->reader.attached() || !in->reader.line_end_check() || !out ||
      !out->writer.attached() || !out->writer.empty()) {
    return;
  }
  const platform::RawFile& source = *in->reader.file();
  const platform::FileStamp stamp = source.Stamp();
  platform::RawFile& target = *out->writer.file();
  // A small file is copied sooner than a thread starts.
  if (!stamp.known || stamp.size <= 64 * 1024 || source.HostDescriptor() < 0) return;
  // The first read, which the count would make next, tells most listings whose lines are
  // not copied as they are (another system's line ends show in the first line): no copy
  // is made for them only to be dropped. A read that fails is kept for the count.
  bool at_end = false;
  (void)in->reader.AtEnd(&at_end);
  if (in->reader.line_end_check()->spoilt()) return;
  const std::uint64_t size = stamp.size;
  // A thread of its own, left to end by itself (a run ended at once by a second signal
  // need not wait for it): once it has given its outcome it touches neither file.
  auto outcome = std::make_shared<HostCopy::Outcome>();
  try {
    std::thread([&source, &target, size, outcome] {
      const platform::ErrorNumber error = target.CopyFrom(source, size);
      const std::lock_guard<std::mutex> lock(outcome->mutex);
      outcome->error = error;
      outcome->done = true;
      outcome->given.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    return;  // no thread to be had: copied after the count
  }
  host_copy_ = HostCopy{std::move(outcome), from, to};
}

platform::ErrorNumber Channels::WaitForHostCopy() {
  if (!host_copy_) return platform::kBadFileMode;
  HostCopy::Outcome& outcome = *host_copy_->outcome;
  std::unique_lock<std::mutex> lock(outcome.mutex);
  outcome.given.wait(lock, [&outcome] { return outcome.done; });
  const platform::ErrorNumber copied = outcome.error;
  lock.unlock();
  host_copy_.reset();
  return copied;
}

StepOutcome Channels::CopyUnchanged(int from, int to, bool* copied) {
  *copied = false;
  const bool started = host_copy_ && host_copy_->from == from && host_copy_->to == to;
  const platform::ErrorNumber copied_ahead = WaitForHostCopy();
  Slot* in = OpenSlot(from);
  Slot* out = OpenSlot(to);
  if (!in || !in->reader.attached() || !out || !out->writer.attached() || !out->writer.empty()) {
    return {};
  }
  const platform::RawFile& source = *in->reader.file();
  const platform::FileStamp stamp = source.Stamp();
  const text::CrLfCheck* check = in->reader.line_end_check();
  // A size of 0 says nothing (a file of the kernel's): such a file is copied line by line.
  if (!check || !check->Unchanged() || !stamp.known || stamp.size == 0 ||
      !in->reader.read_to_end() || in->reader.bytes_read() != stamp.size) {
    return {};
  }
  if (started) {
    *copied = copied_ahead == platform::kNoError;
    return AtStepBoundary();
  }
  bool hosted = true;
  StepOutcome wrote = Step({"writing", out->name}, [&]() -> platform::ErrorNumber {
    const platform::ErrorNumber error = out->writer.file()->CopyFrom(source, stamp.size);
    if (error == platform::kBadFileMode) {
      hosted = false;
      return platform::kNoError;
    }
    return error;
  });
  *copied = hosted && wrote.error == platform::kNoError && !wrote.ends_run();
  return KeepWriteError(*out, std::move(wrote));
}

StepOutcome Channels::Rewind(int channel) {
  return Step({"reading", NameOn(channel)}, [&]() -> platform::ErrorNumber {
    Slot* slot = OpenSlot(channel);
    if (!slot || !slot->reader.attached()) return platform::kBadFileNumber;
    return slot->reader.Restart();
  });
}

StepOutcome Channels::CopyLines(int from, int to) {
  Slot* in = OpenSlot(from);
  Slot* out = OpenSlot(to);
  while (true) {
    // Nearly every line lies whole in the read buffer: all such lines are copied from
    // there in one step, whose retry begins with the line whose write failed.
    std::string_view line;
    if (in && out && out->writer.attached() && in->reader.TakeBufferedLine(&line)) {
      bool pending = true;
      const StepOutcome wrote =
          KeepWriteError(*out, Step({"writing", out->name}, [&]() -> platform::ErrorNumber {
            while (pending || in->reader.TakeBufferedLine(&line)) {
              pending = true;
              if (const platform::ErrorNumber error = out->writer.WriteLine(line)) {
                return error;
              }
              pending = false;
            }
            return platform::kNoError;
          }));
      if (wrote.error != platform::kNoError || wrote.ends_run()) return wrote;
      continue;
    }
    bool at_end = true;
    const StepOutcome looked = AtEnd(from, &at_end);
    if (looked.ends_run() || at_end) return looked;
    const StepOutcome copied = CopyLine(from, to);
    if (copied.error != platform::kNoError || copied.ends_run()) return copied;
  }
}

StepOutcome Channels::Write(int channel, std::string_view text) {
  Slot* slot = OpenSlot(channel);
  StepOutcome wrote = Step({"writing", NameOn(channel)}, [&]() -> platform::ErrorNumber {
    if (!slot || !slot->writer.attached()) return platform::kBadFileNumber;
    return slot->writer.Write(text.data(), text.size());
  });
  return slot ? KeepWriteError(*slot, wrote) : wrote;
}

StepOutcome Channels::Close(int channel) {
  (void)WaitForHostCopy();
  Slot* slot = OpenSlot(channel);
  if (!slot) return Step({"closing", ""}, [] { return platform::kBadFileNumber; });
  std::unique_ptr<platform::RawFile> file;
  StepOutcome flushed;
  if (slot->writer.attached()) {
    flushed = Step({"writing", slot->name}, [&] { return slot->writer.Flush(); });
    if (flushed.ends_run()) return flushed;
    if (flushed.error != platform::kNoError) slot->writer.Discard();
    file = slot->writer.Detach();
  } else {
    file = slot->reader.Detach();
  }
  const platform::ErrorNumber write_error = std::exchange(slot->write_error, platform::kNoError);
  StepOutcome closed = Step({"closing", slot->name}, [&]() -> platform::ErrorNumber {
    if (!file) return platform::kNoError;
    const platform::ErrorNumber error = file->Close();
    file.reset();
    return error;
  });
  // The last failure is the one reported, as the operator saw it happen last.
  if (closed.error != platform::kNoError || closed.ends_run()) return closed;
  if (flushed.error != platform::kNoError) return flushed;
  return {write_error};
}

void Channels::Abandon(int channel) {
  (void)WaitForHostCopy();
  Slot* slot = OpenSlot(channel);
  if (!slot || !slot->writer.attached()) return;
  slot->writer.Discard();
  slot->writer.Detach().reset();  // released unclosed, as CloseAll does
  slot->write_error = platform::kNoError;
}

void Channels::CloseAll() {
  (void)WaitForHostCopy();
  // On the way out of a run: what fails here has nobody left to tell, and loses nothing
  // that is not lost already.
  for (Slot& slot : slots_) {
    if (slot.writer.attached()) {
      (void)slot.writer.Flush();
      slot.writer.Detach().reset();  // released unclosed: see the header
    }
    if (slot.reader.attached()) (void)slot.reader.Detach()->Close();
    slot.write_error = platform::kNoError;
  }
}

StepOutcome Channels::Fail(platform::ErrorNumber error, const StepLabel& step) {
  return Step(step, [error] { return error; });
}

StepOutcome Channels::Delete(const std::string& name) {
  return Step({"deleting", name}, [&] { return files_.Delete(name); });
}

StepOutcome Channels::Rename(const std::string& from, const std::string& to) {
  return Step({"renaming", from, to}, [&] { return files_.Rename(from, to); });
}

}  // namespace kelvo::control
