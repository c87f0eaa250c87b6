#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/console_output.h"

namespace kelvo::platform {
namespace {

// The first of the locale variables that is set decides, as the C library does.
bool LocaleIsUtf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string lower(value);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
  }
  return false;
}

bool TerminalIsSmart(int fd) {
  if (!::isatty(fd)) return false;
  const char* term = std::getenv("TERM");
  return term && *term && std::string(term) != "dumb";
}

// Plain output (a log to a file or a pipe) is gathered and written in pieces of this size at
// most, and never later than this after its first line: one write for many directories.
constexpr std::size_t kLogPiece = 16 * 1024;
constexpr std::chrono::milliseconds kLogDelay{100};

class PosixConsoleOutput final : public ConsoleOutput {
 public:
  // `gather`: plain output may be gathered; messages are written at once.
  PosixConsoleOutput(int fd, bool gather)
      : fd_(fd), smart_(TerminalIsSmart(fd)), utf8_(LocaleIsUtf8()), gather_(gather && !smart_) {}
  ~PosixConsoleOutput() override { Flush(); }

  bool IsSmartTerminal() const override { return smart_; }
  bool IsUtf8() const override { return utf8_; }
  bool Failed() const override { return failed_; }

  std::optional<TerminalSize> Size() const override {
    struct winsize size = {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
      return std::nullopt;
    }
    return TerminalSize{size.ws_col, size.ws_row};
  }

  void Write(std::string_view bytes) override {
    // A terminal's frames are whole already and must be seen at once.
    if (!gather_) return WriteAll(bytes);
    const auto now = std::chrono::steady_clock::now();
    if (gathered_.empty()) first_gathered_ = now;
    gathered_.append(bytes);
    if (gathered_.size() >= kLogPiece || now - first_gathered_ >= kLogDelay) Flush();
  }

  void Flush() override {
    WriteAll(gathered_);
    gathered_.clear();
  }

  void FlushIfDue() override {
    if (!gathered_.empty() && std::chrono::steady_clock::now() - first_gathered_ >= kLogDelay) {
      Flush();
    }
  }

 private:
  void WriteAll(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      const ssize_t count = ::write(fd_, data, left);
      if (count < 0 && errno == EINTR) continue;
      // A screen that cannot be written is not an error of the run; a log, one to report.
      if (count <= 0) {
        failed_ = true;
        return;
      }
      data += count;
      left -= static_cast<std::size_t>(count);
    }
  }

  int fd_;
  bool smart_;
  bool utf8_;
  bool gather_;
  bool failed_ = false;   // a write could not be done whole
  std::string gathered_;  // plain output not yet written
  std::chrono::steady_clock::time_point first_gathered_;
};

}  // namespace

std::unique_ptr<ConsoleOutput> ConsoleOutput::Create() {
  // A reader that goes away (a pipe closed early) must not kill the run half way: the
  // write then fails with EPIPE, which the screen ignores like any other failure.
  ::signal(SIGPIPE, SIG_IGN);
  return std::make_unique<PosixConsoleOutput>(STDOUT_FILENO, /*gather=*/true);
}

bool ConsoleOutput::OutputsShareTheirFile() {
  struct stat out, err;
  if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0) return false;
  return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

std::unique_ptr<ConsoleOutput> ConsoleOutput::CreateForMessages() {
  ::signal(SIGPIPE, SIG_IGN);
  return std::make_unique<PosixConsoleOutput>(STDERR_FILENO, /*gather=*/false);
}

}  // namespace kelvo::platform
