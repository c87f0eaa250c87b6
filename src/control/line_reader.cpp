/*
 * Splits a file into lines from one fixed buffer, and gathers written bytes into large blocks. The
 * reader refills its buffer only once begin_ has met end_, and each fill overwrites it from the
 * start, so a long line is handed on in pieces. Of a CR LF pair only the CR is consumed with the
 * line; skip_lf_ remembers the LF, which AtEnd or HasBufferedLine drops before the next scan for a
 * line end. A failed read leaves the position alone. The writer must be flushed before its file is
 * detached or replaced.
 */
#include "control/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/cp437.h"

namespace kelvo::control {
namespace {

using text::kCr;
using text::kEndOfFile;
using text::kLf;

// The first CR, LF or Ctrl-Z in [begin, end), or end: one pass, sixteen bytes a step
// where the processor has SSE2.
const char* FindLineEnd(const char* begin, const char* end) {
  const char* at = begin;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i eof = _mm_set1_epi8(kEndOfFile);
  // Whole blocks only, so that no load reaches past `end`; the plain loop below takes the last
  // fifteen bytes or fewer.
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                     _mm_cmpeq_epi8(bytes, eof));
    if (const int mask = _mm_movemask_epi8(hits)) {
      // Bit i of the mask stands for byte i: for "abc", CR, LF the bits 3 and 4 are set, and the
      // lowest gives the CR at `at` + 3.
      return at + std::countr_zero(static_cast<unsigned>(mask));
    }
  }
#endif
  while (at < end && *at != kCr && *at != kLf && *at != kEndOfFile) ++at;
  return at;
}

}  // namespace

LineReader::LineReader(std::size_t buffer_size) : buffer_size_(buffer_size) {}

void LineReader::Attach(std::unique_ptr<platform::RawFile> file) {
  if (buffer_.empty()) {
    // A byte after the bytes read, never a LF, and whole blocks of the line-end map's size.
    buffer_.resize(text::LineMapWords(buffer_size_ + 1) * text::kBytesPerWord);
    line_ends_.resize(text::LineMapWords(buffer_size_));
  }
  file_ = std::move(file);
  begin_ = end_ = 0;
  bytes_read_ = 0;
  // The watch ends here too, so WatchLineEnds has to be called after each Attach or Restart;
  // between_reads_ stays in force.
  eof_ = ended_ = skip_lf_ = in_head_line_ = mapped_ = watching_ = false;
  pending_error_ = 0;
}

bool LineReader::WatchLineEnds() {
  // An empty file that was already read has no bytes counted, and only eof_ tells that its reading
  // began.
  if (!file_ || bytes_read_ != 0 || eof_) return false;
  watching_ = true;
  check_ = {};
  return true;
}

platform::ErrorNumber LineReader::Restart() {
  if (!file_) return platform::kBadFileNumber;
  if (platform::ErrorNumber error = file_->Rewind()) return error;
  Attach(std::move(file_));
  return 0;
}

std::unique_ptr<platform::RawFile> LineReader::Detach() { return std::move(file_); }

platform::ErrorNumber LineReader::Fill() {
  if (eof_ || !file_) {
    eof_ = true;
    return 0;
  }
  std::size_t got = 0;
  if (platform::ErrorNumber error = file_->Read(buffer_.data(), buffer_size_, &got)) {
    return error;
  }
  begin_ = 0;
  end_ = got;
  bytes_read_ += got;
  if (watching_) check_.Feed(buffer_.data(), got);
  // TakeMappedLines looks at the byte after a CR even when the CR is the buffer's last, so a stale
  // LF must not stand here.
  buffer_[end_] = '\0';
  mapped_ = false;
  // Only a read of no bytes means the end; a short read does not.
  if (got == 0) eof_ = true;
  return 0;
}

void LineReader::MapBuffer() {
  // The LF of a CR LF pair split by the fill is taken before the map is looked at.
  map_stop_ = text::MapLineEnds(buffer_.data(), end_, /*after_cr=*/false, line_ends_.data());
  mapped_ = true;
}

platform::ErrorNumber LineReader::AtEnd(bool* at_end) {
  *at_end = false;
  if (ended_) {
    *at_end = true;
    return 0;
  }
  if (pending_error_) return 0;
  while (true) {
    if (begin_ == end_) {
      if (eof_) break;
      if (platform::ErrorNumber error = Fill()) {
        pending_error_ = error;
        return 0;
      }
      continue;
    }
    // With "a", CR at the end of one fill and LF, "b" at the start of the next, the LF is dropped
    // here instead of counting as an empty line. The loop then goes on, as that LF may have been
    // the last byte of the file.
    if (skip_lf_) {
      skip_lf_ = false;
      if (buffer_[begin_] == kLf) {
        ++begin_;
        continue;
      }
    }
    if (buffer_[begin_] == kEndOfFile) {
      eof_ = true;
      begin_ = end_ = 0;
    }
    break;
  }
  *at_end = eof_ && begin_ == end_;
  if (*at_end) ended_ = true;
  return 0;
}

platform::ErrorNumber LineReader::ReadLine(LineSink& sink) {
  bool at_end = false;
  // The result can be ignored: AtEnd returns 0 throughout and leaves a failure in pending_error_.
  AtEnd(&at_end);
  if (pending_error_) {
    platform::ErrorNumber error = pending_error_;
    pending_error_ = 0;
    return error;
  }
  if (at_end) return platform::kInputPastEnd;
  bool filled = false;
  while (true) {
    if (begin_ == end_) {
      if (eof_) break;  // a last line without a line end
      // `filled` counts this loop's own reads, so a call that stops here has made at least one.
      if (filled && between_reads_ && between_reads_()) return kInterrupted;
      if (platform::ErrorNumber error = Fill()) return error;
      filled = true;
      continue;
    }
    // AtEnd has taken the LF of a CR LF pair already.
    const char* first = buffer_.data() + begin_;
    const char* last = buffer_.data() + end_;
    const char* stop = FindLineEnd(first, last);
    if (stop != first) sink.Append(first, stop - first);
    begin_ = stop - buffer_.data();
    // No line end yet: begin_ now equals end_, and the next pass refills.
    if (stop == last) continue;
    const char byte = *stop;
    // A Ctrl-Z part way through a line ends both line and file: "ab", Ctrl-Z, "cd" delivers "ab",
    // and "cd" is dropped.
    if (byte == kEndOfFile) {
      eof_ = true;
      begin_ = end_ = 0;
      break;
    }
    ++begin_;
    skip_lf_ = (byte == kCr);
    break;
  }
  return 0;
}

platform::ErrorNumber LineReader::ReadLine(std::string* line, std::size_t keep) {
  // Keeps the first bytes of the line.
  class KeptSink : public LineSink {
   public:
    KeptSink(std::string* line, std::size_t keep) : line_(line), keep_(keep) {}
    void Append(const char* data, std::size_t size) override {
      // `keep` includes what the string held before: with 8 bytes there and a `keep` of 10, a
      // piece of 5 adds 2.
      if (line_->size() < keep_) line_->append(data, std::min(size, keep_ - line_->size()));
    }

   private:
    std::string* line_;
    std::size_t keep_;
  } sink(line, keep);
  return ReadLine(sink);
}

void LineReader::HeadSink::Append(const char* data, std::size_t size) {
  // The inner min keeps the subtraction from wrapping. With `keep` 64 and 60 bytes held, a piece
  // of 10 adds 4 to the head and 10 to the length.
  const std::size_t kept = std::min(size, keep_ - std::min(keep_, size_));
  std::memcpy(head_ + size_, data, kept);
  size_ += kept;
  // A line longer than a size_t counts (4 GiB where it has 32 bits) stays at the largest
  // length, so that it is never taken for an empty or a short line.
  length_ = size > SIZE_MAX - length_ ? SIZE_MAX : length_ + size;
}

// False means only that the buffer cannot tell, not that the file has ended. The call may consume
// a pending LF.
bool LineReader::HasBufferedLine() {
  if (ended_ || pending_error_ || begin_ == end_) return false;
  if (skip_lf_) {
    skip_lf_ = false;
    if (buffer_[begin_] == kLf && ++begin_ == end_) {
      return false;
    }
  }
  return buffer_[begin_] != kEndOfFile;
}

bool LineReader::TakeBufferedLine(std::string_view* line) {
  // After a failure inside ReadLineHead the buffer goes on with the rest of a line, which must not
  // pass for a whole one.
  if (in_head_line_ || !HasBufferedLine()) return false;
  const char* first = buffer_.data() + begin_;
  const char* last = buffer_.data() + end_;
  const char* stop = FindLineEnd(first, last);
  if (stop == last || *stop == kEndOfFile) return false;
  *line = std::string_view(first, static_cast<std::size_t>(stop - first));
  begin_ = static_cast<std::size_t>(stop - buffer_.data()) + 1;
  skip_lf_ = (*stop == kCr);
  return true;
}

platform::ErrorNumber LineReader::ReadLineHead(std::size_t keep, std::string_view* head,
                                               std::size_t* length) {
  keep = std::min(keep, kMaxHead);
  std::string_view line;
  if (TakeBufferedLine(&line)) {
    *length = line.size();
    *head = line.substr(0, keep);
    return 0;
  }
  // The line runs over the end of the buffer (or the file): the general path.
  if (!in_head_line_) head_sink_.Reset(keep);
  const platform::ErrorNumber error = ReadLine(head_sink_);
  in_head_line_ = error != 0 && error != platform::kInputPastEnd;
  *head = error ? std::string_view() : head_sink_.head();
  *length = error ? 0 : head_sink_.length();
  return error;
}

WriteBuffer::WriteBuffer(std::size_t capacity) : capacity_(capacity) {}

void WriteBuffer::Attach(std::unique_ptr<platform::RawFile> file) {
  if (buffer_.empty()) buffer_.resize(capacity_);
  file_ = std::move(file);
  size_ = 0;
}

std::unique_ptr<platform::RawFile> WriteBuffer::Detach() {
  size_ = 0;
  return std::move(file_);
}

platform::ErrorNumber WriteBuffer::Write(const char* data, std::size_t size) {
  if (size_ + size > buffer_.size()) {
    if (platform::ErrorNumber error = Flush()) return error;
    // The flush has just emptied the buffer, so a large block can go straight to the file without
    // overtaking earlier bytes.
    if (size >= buffer_.size()) return file_->Write(data, size);
  }
  std::memcpy(buffer_.data() + size_, data, size);
  size_ += size;
  return 0;
}

platform::ErrorNumber WriteBuffer::WriteLine(std::string_view line) {
  const std::string_view end = text::kLineEnd;
  // With 65530 of 65536 bytes held, a line of 5 and its CR LF need 65537: the line is still
  // gathered, and the second Write flushes before adding the CR LF.
  if (size_ + line.size() + end.size() > buffer_.size()) {
    if (platform::ErrorNumber error = Write(line.data(), line.size())) return error;
    return Write(end.data(), end.size());
  }
  std::memcpy(buffer_.data() + size_, line.data(), line.size());
  std::memcpy(buffer_.data() + size_ + line.size(), end.data(), end.size());
  size_ += line.size() + end.size();
  return 0;
}

platform::ErrorNumber WriteBuffer::Flush() {
  if (size_ == 0 || !file_) return 0;
  if (platform::ErrorNumber error = file_->Write(buffer_.data(), size_)) return error;
  size_ = 0;
  return 0;
}

}  // namespace kelvo::control
