#include "control/channels.h"

#include <utility>

namespace kelvo::control {
namespace {

// Keeps the first `keep` bytes of a line and counts all of them.
class HeadSink : public LineSink {
 public:
  HeadSink(std::string* head, std::size_t keep) : head_(head), keep_(keep) {}
  void Append(const char* data, std::size_t size) override {
    if (head_ && head_->size() < keep_) head_->append(data, std::min(size, keep_ - head_->size()));
    length_ += size;
  }
  std::size_t length() const { return length_; }

 private:
  std::string* head_;
  std::size_t keep_;
  std::size_t length_ = 0;
};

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
    : files_(files), trap_(trap), boundary_(boundary) {}

template <typename Operation>
bool Channels::Step(Operation&& operation) {
  boundary_.AtBoundary();
  while (true) {
    const platform::ErrorNumber error = operation();
    if (error == 0) return true;
    if (trap_.Handle(error, [this] { CloseAll(); }) == ErrorTrap::Verdict::kContinue) {
      return false;
    }
  }
}

Channels::Slot* Channels::OpenSlot(int channel) {
  if (channel < 1 || channel >= static_cast<int>(slots_.size())) return nullptr;
  Slot& slot = slots_[channel];
  return slot.reader.attached() || slot.writer.attached() ? &slot : nullptr;
}

void Channels::OpenRead(int channel, const std::string& name) {
  Step([&]() -> platform::ErrorNumber {
    if (OpenSlot(channel)) return platform::kFileAlreadyOpen;
    std::unique_ptr<platform::RawFile> file;
    if (platform::ErrorNumber error = files_.OpenRead(name, &file)) return error;
    slots_[channel].reader.Attach(std::move(file));
    return 0;
  });
}

void Channels::Create(int channel, const std::string& name) {
  Step([&]() -> platform::ErrorNumber {
    if (OpenSlot(channel)) return platform::kFileAlreadyOpen;
    std::unique_ptr<platform::RawFile> file;
    if (platform::ErrorNumber error = files_.Create(name, &file)) return error;
    slots_[channel].writer.Attach(std::move(file));
    return 0;
  });
}

bool Channels::AtEnd(int channel) {
  // Nearly always the buffer already holds the next line: no step to take.
  if (Slot* slot = OpenSlot(channel); slot && slot->reader.HasBufferedLine()) return false;
  bool at_end = true;
  Step([&]() -> platform::ErrorNumber {
    Slot* slot = OpenSlot(channel);
    if (!slot || !slot->reader.attached()) return platform::kBadFileNumber;
    return slot->reader.AtEnd(&at_end);
  });
  return at_end;
}

std::size_t Channels::ReadLine(int channel, std::string* head, std::size_t keep) {
  if (head) head->clear();
  HeadSink sink(head, keep);
  const bool read = Step([&]() -> platform::ErrorNumber {
    Slot* slot = OpenSlot(channel);
    if (!slot || !slot->reader.attached()) return platform::kBadFileNumber;
    return slot->reader.ReadLine(sink);
  });
  if (read) return sink.length();
  if (head) head->clear();
  if (Slot* slot = OpenSlot(channel)) slot->reader.MarkEnded();
  return 0;
}

bool Channels::ReadLineHeadStep(int channel, std::string_view* head, std::size_t keep,
                                std::size_t* length) {
  *length = 0;
  const bool read = Step([&]() -> platform::ErrorNumber {
    Slot* slot = OpenSlot(channel);
    if (!slot || !slot->reader.attached()) return platform::kBadFileNumber;
    return slot->reader.ReadLineHead(keep, head, length);
  });
  if (read) return true;
  *head = {};
  *length = 0;
  if (Slot* slot = OpenSlot(channel)) slot->reader.MarkEnded();
  return false;
}

void Channels::CopyLine(int from, int to) {
  Slot* in = OpenSlot(from);
  Slot* out = OpenSlot(to);
  if (!in || !in->reader.attached() || !out || !out->writer.attached()) {
    Step([] { return platform::kBadFileNumber; });
    return;
  }
  // Nearly every line lies whole in the read buffer: copied from there in one step.
  std::string_view line;
  if (in->reader.TakeBufferedLine(&line)) {
    Step([&] { return out->writer.WriteLine(line); });
    return;
  }
  CopySink sink(out->writer);
  if (!Step([&] { return in->reader.ReadLine(sink); })) {
    in->reader.MarkEnded();
    return;
  }
  Step([&] { return sink.error() ? sink.error() : out->writer.Write("\r\n", 2); });
}

void Channels::Write(int channel, std::string_view text) {
  Step([&]() -> platform::ErrorNumber {
    Slot* slot = OpenSlot(channel);
    if (!slot || !slot->writer.attached()) return platform::kBadFileNumber;
    return slot->writer.Write(text.data(), text.size());
  });
}

void Channels::Close(int channel) {
  Slot* slot = OpenSlot(channel);
  if (!slot) {
    Step([] { return platform::kBadFileNumber; });
    return;
  }
  std::unique_ptr<platform::RawFile> file;
  if (slot->writer.attached()) {
    if (!Step([&] { return slot->writer.Flush(); })) slot->writer.Discard();
    file = slot->writer.Detach();
  } else {
    file = slot->reader.Detach();
  }
  Step([&]() -> platform::ErrorNumber {
    if (!file) return 0;
    const platform::ErrorNumber error = file->Close();
    file.reset();
    return error;
  });
}

void Channels::CloseAll() {
  for (Slot& slot : slots_) {
    if (slot.writer.attached()) {
      slot.writer.Flush();
      slot.writer.Detach()->Close();
    }
    if (slot.reader.attached()) slot.reader.Detach()->Close();
  }
}

void Channels::Fail(int error) {
  Step([error] { return error; });
}

void Channels::Delete(const std::string& name) {
  Step([&] { return files_.Delete(name); });
}

void Channels::Rename(const std::string& from, const std::string& to) {
  Step([&] { return files_.Rename(from, to); });
}

}  // namespace kelvo::control
