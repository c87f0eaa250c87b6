#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "control/error_trap.h"
#include "control/line_reader.h"
#include "platform/file_system.h"

namespace kelvo::control {

/// The numbered file channels of a run.
enum Channel : int {
  kConfigChannel = 1,
  kMenuChannel = 2,
  kBackupChannel = 3,
  kListingChannel = 4,
  kHeaderChannel = 5,
  kColourChannel = 6,
};

/// Called between two steps of the work: where the keyboard traps take effect and the
/// screen is brought up to date.
class StepBoundary {
 public:
  virtual ~StepBoundary() = default;
  virtual void AtBoundary() = 0;
};

/// The file steps of a run on numbered channels. Every step goes through the error trap:
/// a locked file is retried, a fatal error ends the run, any other failure abandons the
/// step and sets `IoFailed`, which the caller tests with TakeFailure().
class Channels {
 public:
  Channels(platform::FileSystem& files, ErrorTrap& trap, StepBoundary& boundary);

  void OpenRead(int channel, const std::string& name);
  void Create(int channel, const std::string& name);
  /// True when no further line can be read (also for a channel that is not open).
  bool AtEnd(int channel);
  /// Reads the next line; keeps its first `keep` bytes in `*head` and returns its length.
  /// A failed read delivers nothing and ends the channel's lines.
  std::size_t ReadLine(int channel, std::string* head, std::size_t keep = std::string::npos);
  /// Reads the lines of `channel` to its end, handing each line's first `keep` bytes (at
  /// most 64) and its length to `visit(head, length)`. Lines that lie whole in the read
  /// buffer are handed on with no step between them; the steps, and so the step
  /// boundaries, come once a buffer. A read that fails ends the lines with `IoFailed` set.
  template <typename Visit>
  void ReadLineHeads(int channel, std::size_t keep, Visit&& visit);
  /// Reads the next line of `from` and writes it to `to` followed by CR LF, streaming.
  void CopyLine(int from, int to);
  void Write(int channel, std::string_view text);
  void Close(int channel);
  /// Closes every open channel with what has been written to it; reports nothing.
  void CloseAll();
  void Delete(const std::string& name);
  void Rename(const std::string& from, const std::string& to);

  /// A step that is not a file operation failed with `error`: the error trap decides.
  void Fail(int error);

  /// Tests `IoFailed` and clears it.
  bool TakeFailure() { return trap_.TakeFailure(); }
  const std::string& error_number_text() const { return trap_.error_number_text(); }

 private:
  struct Slot {
    LineReader reader{64 * 1024};  // fits the processor's cache: read, then scanned there
    WriteBuffer writer{64 * 1024};
  };
  /// Runs one file step under the error trap; returns false when it failed and the
  /// work continues.
  template <typename Operation>
  bool Step(Operation&& operation);
  /// Reads the next line in a step, keeping its first `keep` bytes (at most 64) in
  /// `*head`, valid until the channel's next read; false when the read failed, which ends
  /// the channel's lines.
  bool ReadLineHeadStep(int channel, std::string_view* head, std::size_t keep, std::size_t* length);
  /// The slot of an open channel, or nullptr.
  Slot* OpenSlot(int channel);

  platform::FileSystem& files_;
  ErrorTrap& trap_;
  StepBoundary& boundary_;
  std::array<Slot, 7> slots_;
};

template <typename Visit>
void Channels::ReadLineHeads(int channel, std::size_t keep, Visit&& visit) {
  while (!AtEnd(channel)) {
    if (Slot* slot = OpenSlot(channel)) {
      std::string_view line;
      while (slot->reader.TakeBufferedLine(&line)) visit(line.substr(0, keep), line.size());
    }
    if (AtEnd(channel)) return;
    // A line that runs over the end of the buffer: read through a step of its own.
    std::string_view head;
    std::size_t length = 0;
    if (!ReadLineHeadStep(channel, &head, keep, &length)) return;
    visit(head, length);
  }
}

}  // namespace kelvo::control
