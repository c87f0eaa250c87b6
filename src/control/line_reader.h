#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/cache_line_allocator.h"
#include "platform/file_system.h"
#include "text/crlf_check.h"
#include "text/line_ends.h"

namespace kelvo::control {

/// Receives the bytes of one line, in one or more pieces.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Append(const char* data, std::size_t size) = 0;
};

/// Splits a file into lines with a large buffer and constant memory, whatever a line's
/// length: CR LF, a lone LF and a lone CR each end a line, a Ctrl-Z byte ends the file,
/// and a last line without a line end is still a line.
class LineReader {
 public:
  /// `buffer_size` bytes are allocated at the first Attach, for the reader's whole life.
  explicit LineReader(std::size_t buffer_size = 256 * 1024);

  /// Starts reading `file` from its first byte.
  void Attach(std::unique_ptr<platform::RawFile> file);
  /// Detaches the file, to be closed by the caller.
  std::unique_ptr<platform::RawFile> Detach();
  bool attached() const { return file_ != nullptr; }
  /// The bytes read from the attached file so far.
  std::uint64_t bytes_read() const { return bytes_read_; }
  /// The attached file, or nullptr.
  const platform::RawFile* file() const { return file_.get(); }
  /// True when the reads of the attached file have met its end (or a Ctrl-Z).
  bool read_to_end() const { return eof_ && pending_error_ == 0; }

  /// Looks at every byte read from the attached file from its first byte on, whatever
  /// lines are taken of them, for whether copying its lines would leave them as they are;
  /// false, and nothing looked at, when bytes were read already. Ends at the next Attach.
  bool WatchLineEnds();
  /// What the look at the bytes read says, or nullptr when they are not looked at.
  const text::CrLfCheck* line_end_check() const { return watching_ ? &check_ : nullptr; }
  /// Reads the attached file again from its first byte, as if it had just been attached.
  platform::ErrorNumber Restart();

  /// Sets `*at_end` when no further line can be read. A read failure met while looking
  /// ahead is kept for the next ReadLine to report, so `*at_end` is then false.
  platform::ErrorNumber AtEnd(bool* at_end);
  /// What ReadLine and ReadLineHead return when `between_reads` (see SetBetweenReads) asked
  /// them to stop part way through a line; a second call goes on where they stopped.
  static constexpr platform::ErrorNumber kInterrupted = -1;
  /// Has a line that runs over several reads ask `between_reads` after each read but the
  /// first whether to stop there: a line of gigabytes (a file of the kernel's, a binary)
  /// then takes no longer to leave than one read.
  void SetBetweenReads(std::function<bool()> between_reads) {
    between_reads_ = std::move(between_reads);
  }
  /// Hands the next line, without its line end, to `sink`. After a failure a second call
  /// goes on where the first stopped.
  platform::ErrorNumber ReadLine(LineSink& sink);
  /// Reads the next line like ReadLine, appending its bytes to `*line` while it holds fewer
  /// than `keep` (a second call after a failure goes on appending where the first stopped).
  platform::ErrorNumber ReadLine(std::string* line, std::size_t keep);
  /// Reads the next line like ReadLine, but only its first `keep` bytes (at most
  /// kMaxHead) are kept, in `*head`, valid until the next call; `*length` is the line's
  /// length. A line that lies whole in the buffer is not copied at all.
  platform::ErrorNumber ReadLineHead(std::size_t keep, std::string_view* head, std::size_t* length);
  /// The most bytes ReadLineHead keeps.
  static constexpr std::size_t kMaxHead = 64;

  /// True when a further line is known to be there without reading: the quick answer
  /// to AtEnd for nearly every line.
  bool HasBufferedLine();
  /// Takes the next line, without its line end, when it lies whole in the buffer, line end
  /// included: `*line` then points into the buffer, valid until the next call. False, and
  /// nothing taken, otherwise.
  bool TakeBufferedLine(std::string_view* line);

  /// Hands every further line that lies whole in the buffer, line end included, to
  /// `visit(line, line.size())`, `line` pointing into the buffer until the next call, and
  /// hands `visit` back. The line ends are found once a buffer; a line that runs over its
  /// end is left to the other reads. `visit` is taken by value so that what it gathers
  /// can stay in registers. A visitor with a member `TakeLines(data, at, end)` takes the
  /// buffer's lines from `at` itself, in one pass, and says where it stopped.
  template <typename Visit>
  Visit TakeBufferedLines(Visit visit);

  /// No further line will be delivered.
  void MarkEnded() { ended_ = true; }

 private:
  // Keeps the first bytes of a line that runs over the end of the buffer.
  class HeadSink : public LineSink {
   public:
    void Reset(std::size_t keep) {
      keep_ = keep;
      size_ = length_ = 0;
    }
    void Append(const char* data, std::size_t size) override;
    std::string_view head() const { return std::string_view(head_, size_); }
    std::size_t length() const { return length_; }

   private:
    char head_[kMaxHead] = {};
    std::size_t keep_ = 0, size_ = 0, length_ = 0;
  };

  platform::ErrorNumber Fill();
  /// TakeBufferedLines for a visitor of one line at a time, from the buffer's line-end map.
  template <typename Visit>
  Visit TakeMappedLines(Visit visit);
  /// Maps the line ends of the buffer, once after each fill.
  void MapBuffer();

  std::unique_ptr<platform::RawFile> file_;
  std::size_t buffer_size_;
  std::vector<char, CacheLineAllocator<char>> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  std::uint64_t bytes_read_ = 0;
  std::vector<std::uint64_t> line_ends_;  // the buffer's line-end map, once mapped
  std::size_t map_stop_ = 0;              // the first Ctrl-Z in the buffer, or end_
  bool mapped_ = false;                   // line_ends_ is the map of buffer_[0, end_)
  bool eof_ = false;                      // the file has no more bytes (or a Ctrl-Z was met)
  bool ended_ = false;                    // no more lines, whatever the buffer holds
  bool skip_lf_ = false;       // a CR ended the last line: a LF right after it belongs to it
  bool in_head_line_ = false;  // ReadLineHead failed part way through a line
  bool watching_ = false;      // each fill is fed to check_
  text::CrLfCheck check_;
  HeadSink head_sink_;
  platform::ErrorNumber pending_error_ = 0;
  std::function<bool()> between_reads_;
};

template <typename Visit>
Visit LineReader::TakeBufferedLines(Visit visit) {
  if (in_head_line_ || !HasBufferedLine()) return visit;
  if constexpr (requires(const char* data, std::size_t at) {
                  { visit.TakeLines(data, at, at) } -> std::same_as<std::size_t>;
                }) {
    // A visitor that takes a buffer's lines in one pass of its own: the buffer is padded
    // to whole blocks of kBytesPerWord bytes for it.
    begin_ = visit.TakeLines(buffer_.data(), begin_, end_);
    skip_lf_ = begin_ == end_ && buffer_[end_ - 1] == text::kCr;
    return visit;
  } else {
    return TakeMappedLines(std::move(visit));
  }
}

template <typename Visit>
Visit LineReader::TakeMappedLines(Visit visit) {
  if (!mapped_) MapBuffer();
  const char* const data = buffer_.data();
  const std::uint64_t* const map = line_ends_.data();
  const std::size_t words = text::LineMapWords(map_stop_);
  const std::size_t end_of_bytes = end_;
  std::size_t at = begin_;
  std::size_t word = at / text::kBytesPerWord;
  if (word >= words) return visit;
  // A copy of its own, apart from the value handed back, that can live in registers.
  Visit lines = visit;
  // The bits before `at` belong to lines already taken.
  std::uint64_t ends = map[word] & (~std::uint64_t{0} << (at % text::kBytesPerWord));
  // Word by word, and in each word line end by line end.
  for (; word < words; ends = ++word < words ? map[word] : 0) {
    for (; ends != 0; ends &= ends - 1) {
      const std::size_t end = word * text::kBytesPerWord + std::countr_zero(ends);
      const std::string_view line(data + at, end - at);
      lines(line, line.size());
      // The map leaves out the LF of a CR LF pair; the byte after the buffer is never one.
      at = end + 1;
      at += (data[end] == '\r') & (data[at] == '\n');
    }
  }
  begin_ = at;
  // A CR that ends the buffer: a LF at the start of the next belongs to it.
  skip_lf_ = at == end_of_bytes && data[end_of_bytes - 1] == '\r';
  return Visit(lines);  // a copy: `lines` itself stays a plain local
}

/// Gathers the bytes written to one file and hands them on in large blocks.
class WriteBuffer {
 public:
  explicit WriteBuffer(std::size_t capacity = 64 * 1024);

  void Attach(std::unique_ptr<platform::RawFile> file);
  std::unique_ptr<platform::RawFile> Detach();
  bool attached() const { return file_ != nullptr; }
  /// The attached file, or nullptr.
  platform::RawFile* file() const { return file_.get(); }
  /// True when nothing is gathered.
  bool empty() const { return size_ == 0; }

  /// Appends bytes; a full buffer is written out first.
  platform::ErrorNumber Write(const char* data, std::size_t size);
  /// Appends `line` and CR LF.
  platform::ErrorNumber WriteLine(std::string_view line);
  /// Writes out what is gathered. After a failure the gathered bytes are kept for a retry;
  /// `Discard` drops them.
  platform::ErrorNumber Flush();
  void Discard() { size_ = 0; }

 private:
  std::unique_ptr<platform::RawFile> file_;
  std::size_t capacity_;
  std::vector<char, CacheLineAllocator<char>> buffer_;
  std::size_t size_ = 0;
};

}  // namespace kelvo::control
