#include <windows.h>

#include "platform/tone.h"

namespace kelvo::platform {
namespace {

constexpr DWORD kLockToneHertz = 1100;
constexpr DWORD kLockToneMilliseconds = 8;  // 0.15 ticks of the PC's 18.2 Hz clock

// Sounds only where the process has a console: the bell through the console, the lock
// tone through the system's speaker call.
class ConsoleTone final : public Tone {
 public:
  explicit ConsoleTone(HANDLE console) : console_(console) {}
  ~ConsoleTone() override {
    if (console_ != INVALID_HANDLE_VALUE) ::CloseHandle(console_);
  }
  ConsoleTone(const ConsoleTone&) = delete;
  ConsoleTone& operator=(const ConsoleTone&) = delete;

  void Beep() override {
    if (console_ == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteConsoleW(console_, L"\a", 1, &written, nullptr);
  }

  void LockTone() override {
    if (console_ == INVALID_HANDLE_VALUE) return;
    if (!::Beep(kLockToneHertz, kLockToneMilliseconds)) Beep();
  }

 private:
  HANDLE console_;
};

HANDLE OpenConsole() {
  HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (console != INVALID_HANDLE_VALUE && !::GetConsoleMode(console, &mode)) {
    ::CloseHandle(console);
    return INVALID_HANDLE_VALUE;
  }
  return console;
}

}  // namespace

std::unique_ptr<Tone> Tone::Create() { return std::make_unique<ConsoleTone>(OpenConsole()); }

}  // namespace kelvo::platform
