#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/error_trap.h"
#include "control/line_reader.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"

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

/// Called between two steps of the work, where the keyboard traps take effect and the
/// screen is brought up to date, and for the wait before a locked file is tried again.
/// Either may say that a stop was asked for; the step then ends with it.
class StepBoundary {
 public:
  virtual ~StepBoundary() = default;
  /// Runs at the start of every file step; a stop asked for since the last one, if any.
  [[nodiscard]] virtual std::optional<platform::StopCause> AtBoundary() = 0;
  /// Waits before `step`, which met a locked file, is tried again; `waits_left` more
  /// waits may follow. A stop asked for meanwhile ends the wait at once and is returned.
  [[nodiscard]] virtual std::optional<platform::StopCause> WaitToRetry(const StepLabel& step,
                                                                       int waits_left) = 0;
};

/// How a file step ended, as the error trap judged it: done, failed with an error that
/// the work goes on after, or ending the run: with an error of the fatal group, or for a
/// stop asked for at its boundary or during its wait. The run looks at it right there
/// (run::Checked); no other step ever sees it. A small value, returned in registers: the
/// step that met a fatal error is told by Channels::fatal_step().
struct [[nodiscard]] StepOutcome {
  /// What, if anything, the step's end asks of the run.
  enum class Ending : std::uint8_t {
    kNone,   ///< nothing: done, or failed with `error`, the step abandoned
    kFatal,  ///< `error` is of the fatal group: the run ends
    kStop,   ///< a stop was asked for (`cause`): the run stops in order
  };
  platform::ErrorNumber error = platform::kNoError;
  Ending ending = Ending::kNone;
  platform::StopCause cause = platform::StopCause::kEscape;  ///< kStop: what asked for it

  /// True when the step's end ends the run.
  bool ends_run() const { return ending != Ending::kNone; }
};

/// What became of a file step that the run went on after: done, or failed with an error
/// of the continue group, the step abandoned. The caller looks at it right there; no
/// other step ever sees it.
struct [[nodiscard]] StepResult {
  platform::ErrorNumber error = platform::kNoError;

  /// True when the step was done.
  bool ok() const { return error == platform::kNoError; }
  /// True when the step failed and was abandoned.
  bool failed() const { return !ok(); }
  /// The error number as the failure reports show it ("53").
  std::string error_text() const { return std::to_string(error); }
};

/// The file steps of a run on numbered channels. Every step starts at the step boundary
/// and goes through the error trap: a locked file is waited for and retried, and any
/// other failure abandons the step. Each step returns how it ended; none throws, and none
/// draws anything.
class Channels {
 public:
  Channels(platform::FileSystem& files, ErrorTrap& trap, StepBoundary& boundary);
  /// Waits for a copy still being made off the run's thread (see StartCopyUnchanged).
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  /// Opens an existing file for reading on `channel`.
  StepOutcome OpenRead(int channel, const std::string& name);
  /// Creates `name` for writing on `channel`; by default the file takes its name whole
  /// when the channel is closed (see platform::CreateOptions).
  StepOutcome Create(int channel, const std::string& name,
                     const platform::CreateOptions& options = {});
  /// Sets `*at_end` when no further line can be read (also for a channel that is not
  /// open).
  StepOutcome AtEnd(int channel, bool* at_end);
  /// Reads the next line into `*line`, keeping its first `keep` bytes. A failed read
  /// leaves `*line` empty and ends the channel's lines.
  StepOutcome ReadLine(int channel, std::string* line, std::size_t keep = std::string::npos);
  /// Reads the lines of `channel` to its end, handing each line's first bytes (at least
  /// `keep` of them, at most 64 when the line runs over the end of the read buffer) and its
  /// length to `visit(head, length)`, and `visit` to `batch_done(visit)` after each run of
  /// lines; `*visit` is what it became. Lines that lie whole in the read buffer are handed
  /// on with no step between them; the steps, and so the step boundaries, come once a
  /// buffer. A read that fails ends the lines. `visit` is a value, copied into the loop,
  /// so that what it gathers stays in registers there.
  template <typename Visit, typename BatchDone>
  StepOutcome ReadLineHeads(int channel, std::size_t keep, Visit* visit, BatchDone&& batch_done);
  /// Reads the next line of `from` and writes it to `to` followed by CR LF, streaming.
  StepOutcome CopyLine(int from, int to);
  /// Has the reads of the file just opened on `channel` looked at as they are made, for
  /// CopyUnchanged; false when it was read from already (or is not open).
  bool WatchLineEnds(int channel);
  /// Starts the host's copy of the whole file open for reading on `from`, watched since
  /// its open, to `to`, which nothing was written to yet, on a thread of its own, so that
  /// it runs while the run reads the file's lines; CopyUnchanged then keeps it or not.
  /// Nothing starts for a file of a read buffer or less, or where the host cannot copy.
  void StartCopyUnchanged(int from, int to);
  /// Copies the whole file open for reading on `from` to `to`, which nothing was written
  /// to yet (but the copy StartCopyUnchanged made), as it is, where copying its lines
  /// with CopyLine would write the same bytes (CR LF line ends throughout, no Ctrl-Z):
  /// told by the reads of its lines watched since its open (WatchLineEnds), which must
  /// have read it to its end; the host copies it. `*copied` is false where the bytes would
  /// change, the reads were not watched or did not reach the end of the size the file had
  /// when it was opened, or the host cannot copy between the two or failed to: `to` may
  /// then hold bytes, and the caller drops it and copies the lines to a new file.
  StepOutcome CopyUnchanged(int from, int to, bool* copied);
  /// Has the file open for reading on `channel` read from its first line again.
  StepOutcome Rewind(int channel);
  /// Reads the lines of `from` to its end and writes each to `to` followed by CR LF,
  /// streaming; the first step that fails (or ends the run) ends the copy and is returned.
  StepOutcome CopyLines(int from, int to);
  /// Writes `text` to `channel`. A file one of whose writes failed with an error the work
  /// goes on after is incomplete: its Close reports that failure when the close itself
  /// goes well, so a caller need look at a write only for whether it ends the run.
  StepOutcome Write(int channel, std::string_view text);
  /// Writes out and closes `channel`.
  StepOutcome Close(int channel);
  /// Drops the file being written on `channel` unfinished: its name keeps the earlier file.
  void Abandon(int channel);
  /// Closes every open channel as it stands; reports nothing. A file being written that
  /// takes its name when closed is dropped unfinished, so its name keeps the earlier file;
  /// one written in place keeps what has been written to it.
  void CloseAll();
  /// Deletes file `name`.
  StepOutcome Delete(const std::string& name);
  /// Gives file `from` the name `to`, replacing any file of that name.
  StepOutcome Rename(const std::string& from, const std::string& to);
  /// The stamp of the file open for reading on `channel`, as it was opened; unknown when
  /// none is.
  platform::FileStamp StampOf(int channel);
  /// Reads the entries of the folder that holds file `name` (see
  /// platform::FileSystem::ReadFolderOf), at a step boundary. Not a step of the error trap:
  /// a folder that cannot be read only gives no entries, with its error.
  StepOutcome ReadFolderOf(const std::string& name, std::vector<platform::FolderEntry>* entries);
  /// What the file open for reading on `channel` was as it was opened; unknown when none is.
  platform::FileOrigin OriginOf(int channel);
  /// Takes the step boundary without a file step: where a read of the channel would.
  StepOutcome AtStepBoundary();

  /// The step that met the last fatal error, as "creating HDR\KLV001.001".
  const std::string& fatal_step() const { return fatal_step_; }

  /// A step that is not a file operation, `step`, failed with `error`: the error trap
  /// decides.
  StepOutcome Fail(platform::ErrorNumber error, const StepLabel& step);

 private:
  struct Slot {
    LineReader reader{128 * 1024};  // fits the processor's cache: read, then scanned there
    WriteBuffer writer{64 * 1024};
    platform::ErrorNumber write_error = platform::kNoError;  // the first failed write
    std::string name;                                        // the file open on it
  };
  /// Runs one file step, `step`, under the error trap, from its step boundary.
  template <typename Operation>
  StepOutcome Step(const StepLabel& step, Operation&& operation);
  /// The name of the file open on `channel`, or empty.
  std::string_view NameOn(int channel);
  /// Reads the next line in a step, keeping its first `keep` bytes (at most 64) in
  /// `*head`, valid until the channel's next read; false when the read failed, which ends
  /// the channel's lines.
  StepOutcome ReadLineHeadStep(int channel, std::string_view* head, std::size_t keep,
                               std::size_t* length);
  /// Remembers the first failed write of `slot` for its close; returns `wrote`.
  static StepOutcome KeepWriteError(Slot& slot, StepOutcome wrote) {
    if (wrote.error != platform::kNoError && slot.write_error == platform::kNoError) {
      slot.write_error = wrote.error;
    }
    return wrote;
  }
  /// The slot of an open channel, or nullptr.
  Slot* OpenSlot(int channel);

  platform::FileSystem& files_;
  ErrorTrap& trap_;
  StepBoundary& boundary_;
  std::array<Slot, 7> slots_;
  /// The host's copy that StartCopyUnchanged started, if any: its outcome, and the two
  /// channels it is made between. Waited for before either is touched again.
  struct HostCopy {
    struct Outcome {
      std::mutex mutex;
      std::condition_variable given;
      bool done = false;
      platform::ErrorNumber error = platform::kNoError;
    };
    std::shared_ptr<Outcome> outcome;  // shared with the thread, which may end after
    int from = 0, to = 0;
  };
  std::optional<HostCopy> host_copy_;
  /// Waits for the host's copy, if one was started; its outcome (kBadFileMode for none).
  platform::ErrorNumber WaitForHostCopy();
  std::string fatal_step_;
  /// A stop taken part way through a long line, which ends the step that read it.
  std::optional<platform::StopCause> stop_in_line_;
};

template <typename Visit, typename BatchDone>
StepOutcome Channels::ReadLineHeads(int channel, std::size_t keep, Visit* visit,
                                    BatchDone&& batch_done) {
  Visit lines = *visit;
  StepOutcome read;
  // True at the end of the lines, or when the look for it ends the run (kept in `read`).
  const auto ended = [&] {
    bool at_end = true;
    StepOutcome looked = AtEnd(channel, &at_end);
    if (looked.ends_run()) read = looked;
    return at_end || read.ends_run();
  };
  while (!ended()) {
    if (Slot* slot = OpenSlot(channel)) {
      lines = slot->reader.TakeBufferedLines(std::move(lines));
      batch_done(lines);
    }
    if (ended()) break;
    // A line that runs over the end of the buffer: read through a step of its own.
    std::string_view head;
    std::size_t length = 0;
    read = ReadLineHeadStep(channel, &head, keep, &length);
    if (read.error != platform::kNoError || read.ends_run()) break;
    lines(head, length);
    batch_done(lines);
  }
  *visit = std::move(lines);
  return read;
}

}  // namespace kelvo::control
