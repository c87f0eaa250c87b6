#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_output.h"
#include "platform/terminal_sequences.h"

namespace kelvo::platform {
namespace {

// The length of the longest prefix of `bytes` that ends on a whole UTF-8 character, so
// that a character split between two writes is converted only once it is complete.
std::size_t WholeUtf8Prefix(std::string_view bytes) {
  for (std::size_t back = 1; back <= 4 && back <= bytes.size(); ++back) {
    const unsigned char c = bytes[bytes.size() - back];
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return back >= need ? bytes.size() : bytes.size() - back;
  }
  return bytes.size();  // not UTF-8 at all: convert it as it is
}

std::wstring Utf16(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  const int wide_size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_size > 0 ? wide_size : 0), L'\0');
  if (wide_size > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), wide_size);
  return wide;
}

bool HasControl(std::wstring_view text) {
  for (wchar_t c : text) {
    if (c < 0x20) return true;
  }
  return false;
}

// Standard output (or error). A console is drawn on through console calls: the screen's escape
// sequences are read back into steps, and its characters go to the cells as UTF-16, so
// that code page 437 shows as itself whatever the console's code page, and the console
// never scrolls. A file or pipe gets the plain log's bytes as they are.
class WindowsConsoleOutput final : public ConsoleOutput {
 public:
  explicit WindowsConsoleOutput(DWORD which) : handle_(::GetStdHandle(which)) {
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!::GetConsoleMode(handle_, &mode) || !::GetConsoleScreenBufferInfo(handle_, &info)) return;
    console_ = true;
    saved_attributes_ = info.wAttributes;
    attributes_ = info.wAttributes;
    saved_cursor_ok_ = ::GetConsoleCursorInfo(handle_, &saved_cursor_) != 0;
  }
  ~WindowsConsoleOutput() override {
    if (!console_) return;
    ::SetConsoleTextAttribute(handle_, saved_attributes_);
    if (saved_cursor_ok_) ::SetConsoleCursorInfo(handle_, &saved_cursor_);
  }
  WindowsConsoleOutput(const WindowsConsoleOutput&) = delete;
  WindowsConsoleOutput& operator=(const WindowsConsoleOutput&) = delete;

  bool IsSmartTerminal() const override { return console_; }
  // A console takes every glyph as UTF-16; a log stays plain ASCII.
  bool IsUtf8() const override { return console_; }
  bool Failed() const override { return failed_; }

  std::optional<TerminalSize> Size() const override {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!console_ || !::GetConsoleScreenBufferInfo(handle_, &info)) return std::nullopt;
    return TerminalSize{info.srWindow.Right - info.srWindow.Left + 1,
                        info.srWindow.Bottom - info.srWindow.Top + 1};
  }

  void Write(std::string_view bytes) override {
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return;
    if (!console_) return WriteBytes(bytes);
    std::vector<ConsoleStep> steps;
    reader_.Feed(bytes, &steps);
    for (const ConsoleStep& step : steps) Apply(step);
  }

 private:
  void Apply(const ConsoleStep& step);
  void WriteText(const std::string& text);
  COORD Cell(int row, int column) const;

  // The log's lines end in CR LF, as Windows text files do (and as the C runtime writes
  // the help and the version).
  void WriteBytes(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 32);
    for (char c : bytes) {
      if (c == '\n' && last_byte_ != '\r') text += '\r';
      text += c;
      last_byte_ = c;
    }
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(left < (1u << 20) ? left : (1u << 20));
      // A log that cannot be written (a pipe closed early) does not stop the run.
      if (!::WriteFile(handle_, data, chunk, &written, nullptr) || written == 0) {
        failed_ = true;
        return;
      }
      data += written;
      left -= written;
    }
  }

  HANDLE handle_;
  bool failed_ = false;  // a write of the log could not be done whole
  bool console_ = false;
  char last_byte_ = 0;  // of the log, so that a CR LF split between writes stays one
  WORD saved_attributes_ = 0;
  CONSOLE_CURSOR_INFO saved_cursor_ = {};
  bool saved_cursor_ok_ = false;

  TerminalSequenceReader reader_;
  WORD attributes_ = 0;
  bool placed_ = false;  // true while text goes to cells at row_, column_
  int row_ = 1, column_ = 1;
  std::string pending_;  // the start of a character that the next write completes
};

// A cell of the window the console shows, from row 1, column 1 at its top left.
COORD WindowsConsoleOutput::Cell(int row, int column) const {
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  ::GetConsoleScreenBufferInfo(handle_, &info);
  return COORD{static_cast<SHORT>(info.srWindow.Left + column - 1),
               static_cast<SHORT>(info.srWindow.Top + row - 1)};
}

void WindowsConsoleOutput::Apply(const ConsoleStep& step) {
  switch (step.kind) {
    case ConsoleStep::Kind::kText:
      WriteText(step.text);
      break;
    case ConsoleStep::Kind::kMoveTo:
      row_ = step.row;
      column_ = step.column;
      placed_ = true;
      ::SetConsoleCursorPosition(handle_, Cell(row_, column_));
      break;
    case ConsoleStep::Kind::kClear: {
      CONSOLE_SCREEN_BUFFER_INFO info = {};
      if (!::GetConsoleScreenBufferInfo(handle_, &info)) break;
      const int width = info.srWindow.Right - info.srWindow.Left + 1;
      for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
        const COORD start{info.srWindow.Left, row};
        DWORD done = 0;
        ::FillConsoleOutputCharacterW(handle_, L' ', width, start, &done);
        ::FillConsoleOutputAttribute(handle_, attributes_, width, start, &done);
      }
      break;
    }
    case ConsoleStep::Kind::kColours:
      // The PC's colour numbers are the console's; blinking shows as a bright background,
      // as on a PC screen with blinking switched off.
      attributes_ = static_cast<WORD>(step.foreground | step.background << 4 |
                                      (step.blink ? BACKGROUND_INTENSITY : 0));
      ::SetConsoleTextAttribute(handle_, attributes_);
      break;
    case ConsoleStep::Kind::kShowCursor:
    case ConsoleStep::Kind::kHideCursor: {
      CONSOLE_CURSOR_INFO cursor = {};
      if (!::GetConsoleCursorInfo(handle_, &cursor)) break;
      cursor.bVisible = step.kind == ConsoleStep::Kind::kShowCursor;
      ::SetConsoleCursorInfo(handle_, &cursor);
      break;
    }
  }
}

// Placed text goes straight to its cells, leaving the cursor where it stands; text with
// line ends (the plain lines) flows from the cursor as a console writes it.
void WindowsConsoleOutput::WriteText(const std::string& text) {
  pending_ += text;
  const std::size_t whole = WholeUtf8Prefix(pending_);
  const std::wstring wide = Utf16(std::string_view(pending_).substr(0, whole));
  pending_.erase(0, whole);
  if (wide.empty()) return;
  DWORD done = 0;
  if (placed_ && !HasControl(wide)) {
    const COORD start = Cell(row_, column_);
    const DWORD size = static_cast<DWORD>(wide.size());
    ::WriteConsoleOutputCharacterW(handle_, wide.data(), size, start, &done);
    ::FillConsoleOutputAttribute(handle_, attributes_, size, start, &done);
    column_ += static_cast<int>(wide.size());
    return;
  }
  if (placed_) ::SetConsoleCursorPosition(handle_, Cell(row_, column_));
  placed_ = false;
  ::WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
}

}  // namespace

std::unique_ptr<ConsoleOutput> ConsoleOutput::Create() {
  return std::make_unique<WindowsConsoleOutput>(STD_OUTPUT_HANDLE);
}

// The volume and the file index name a file; a pipe or a console has none to compare.
bool ConsoleOutput::OutputsShareTheirFile() {
  BY_HANDLE_FILE_INFORMATION out = {}, err = {};
  if (!::GetFileInformationByHandle(::GetStdHandle(STD_OUTPUT_HANDLE), &out) ||
      !::GetFileInformationByHandle(::GetStdHandle(STD_ERROR_HANDLE), &err)) {
    return false;
  }
  return out.dwVolumeSerialNumber == err.dwVolumeSerialNumber &&
         out.nFileIndexHigh == err.nFileIndexHigh && out.nFileIndexLow == err.nFileIndexLow;
}

std::unique_ptr<ConsoleOutput> ConsoleOutput::CreateForMessages() {
  return std::make_unique<WindowsConsoleOutput>(STD_ERROR_HANDLE);
}

}  // namespace kelvo::platform
