#include "control/line_reader.h"

#include <cstring>

namespace kelvo::control {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfFile = '\x1a';
constexpr platform::ErrorNumber kInputPastEnd = 62;

// The first CR, LF or Ctrl-Z in [begin, end), or end. memchr for the LF, which nearly
// every line has, then the CR and Ctrl-Z only within the line found.
const char* FindLineEnd(const char* begin, const char* end) {
  const void* lf = std::memchr(begin, kLf, end - begin);
  const char* stop = lf ? static_cast<const char*>(lf) : end;
  if (const void* cr = std::memchr(begin, kCr, stop - begin)) stop = static_cast<const char*>(cr);
  if (const void* eof = std::memchr(begin, kEndOfFile, stop - begin)) {
    stop = static_cast<const char*>(eof);
  }
  return stop;
}

}  // namespace

LineReader::LineReader(std::size_t buffer_size) : buffer_size_(buffer_size) {}

void LineReader::Attach(std::unique_ptr<platform::RawFile> file) {
  if (buffer_.empty()) buffer_.resize(buffer_size_);
  file_ = std::move(file);
  begin_ = end_ = 0;
  eof_ = ended_ = skip_lf_ = false;
  pending_error_ = 0;
}

std::unique_ptr<platform::RawFile> LineReader::Detach() { return std::move(file_); }

platform::ErrorNumber LineReader::Fill() {
  if (eof_ || !file_) {
    eof_ = true;
    return 0;
  }
  std::size_t got = 0;
  if (platform::ErrorNumber error = file_->Read(buffer_.data(), buffer_.size(), &got)) {
    return error;
  }
  begin_ = 0;
  end_ = got;
  if (got == 0) eof_ = true;
  return 0;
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
  AtEnd(&at_end);
  if (pending_error_) {
    platform::ErrorNumber error = pending_error_;
    pending_error_ = 0;
    return error;
  }
  if (at_end) return kInputPastEnd;
  while (true) {
    if (begin_ == end_) {
      if (eof_) break;  // a last line without a line end
      if (platform::ErrorNumber error = Fill()) return error;
      continue;
    }
    if (skip_lf_) {
      skip_lf_ = false;
      if (buffer_[begin_] == kLf) {
        ++begin_;
        continue;
      }
    }
    const char* first = buffer_.data() + begin_;
    const char* last = buffer_.data() + end_;
    const char* stop = FindLineEnd(first, last);
    if (stop != first) sink.Append(first, stop - first);
    begin_ = stop - buffer_.data();
    if (stop == last) continue;
    const char byte = *stop;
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
    if (size >= buffer_.size()) return file_->Write(data, size);
  }
  std::memcpy(buffer_.data() + size_, data, size);
  size_ += size;
  return 0;
}

platform::ErrorNumber WriteBuffer::Flush() {
  if (size_ == 0 || !file_) return 0;
  if (platform::ErrorNumber error = file_->Write(buffer_.data(), size_)) return error;
  size_ = 0;
  return 0;
}

}  // namespace kelvo::control
