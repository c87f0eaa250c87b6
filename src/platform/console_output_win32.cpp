#include <windows.h>

#include <string>
#include <string_view>

#include "platform/console_output.h"

namespace kelvo::platform {
namespace {

// The length of the longest prefix of `bytes` that ends on a whole UTF-8 character, so
// that a character split between two writes is converted only once it is complete.
std::size_t WholeUtf8Prefix(std::string_view bytes) {
  std::size_t start = bytes.size();
  for (int back = 0; back < 4 && start > 0; ++back) {
    const unsigned char c = bytes[start - 1];
    if ((c & 0xC0) != 0x80) {  // the lead byte (or an ASCII byte) of the last character
      const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      const std::size_t have = bytes.size() - (start - 1);
      return have >= need ? bytes.size() : start - 1;
    }
    --start;
  }
  return bytes.size();  // not UTF-8 at all: convert it as it is
}

// Standard output: a console is drawn on through its virtual-terminal sequences and given
// the screen's characters as UTF-16, so that code page 437 shows as itself whatever the
// console's code page; a file or pipe gets the plain log's bytes as they are.
class WindowsConsoleOutput final : public ConsoleOutput {
 public:
  WindowsConsoleOutput() : handle_(::GetStdHandle(STD_OUTPUT_HANDLE)) {
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return;
    if (!::GetConsoleMode(handle_, &saved_mode_)) return;
    const DWORD mode = saved_mode_ | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    console_ = true;
    smart_ = ::SetConsoleMode(handle_, mode) != 0;
  }
  ~WindowsConsoleOutput() override {
    if (smart_) ::SetConsoleMode(handle_, saved_mode_);
  }
  WindowsConsoleOutput(const WindowsConsoleOutput&) = delete;
  WindowsConsoleOutput& operator=(const WindowsConsoleOutput&) = delete;

  bool IsSmartTerminal() const override { return smart_; }
  // A console takes every glyph as UTF-16; a log stays plain ASCII.
  bool IsUtf8() const override { return console_; }

  void Write(std::string_view bytes) override {
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return;
    if (console_) {
      WriteConsole(bytes);
    } else {
      WriteBytes(bytes);
    }
  }

 private:
  void WriteConsole(std::string_view bytes) {
    pending_.append(bytes);
    const std::size_t whole = WholeUtf8Prefix(pending_);
    if (whole == 0) return;
    const int size = static_cast<int>(whole);
    const int wide_size = ::MultiByteToWideChar(CP_UTF8, 0, pending_.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, pending_.data(), size, wide.data(), wide_size);
    pending_.erase(0, whole);
    const wchar_t* data = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(left < 16384 ? left : 16384);
      // A console that cannot be written is not an error of the run.
      if (!::WriteConsoleW(handle_, data, chunk, &written, nullptr) || written == 0) return;
      data += written;
      left -= written;
    }
  }

  void WriteBytes(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(left < (1u << 20) ? left : (1u << 20));
      // A log that cannot be written (a pipe closed early) is not an error of the run.
      if (!::WriteFile(handle_, data, chunk, &written, nullptr) || written == 0) return;
      data += written;
      left -= written;
    }
  }

  HANDLE handle_;
  DWORD saved_mode_ = 0;
  bool console_ = false;
  bool smart_ = false;
  std::string pending_;  // the start of a character that the next write completes
};

}  // namespace

std::unique_ptr<ConsoleOutput> ConsoleOutput::Create() {
  return std::make_unique<WindowsConsoleOutput>();
}

}  // namespace kelvo::platform
