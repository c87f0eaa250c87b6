#include <windows.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/key_presses.h"
#include "platform/keyboard.h"

namespace kelvo::platform {
namespace {

// How often the reader looks at the lock keys and for the end of the run.
constexpr DWORD kLookMs = 50;
// How long closing the console (or logging off) waits for the run to stop in order.
constexpr DWORD kCloseGraceMs = 4000;

// ---- Termination requests --------------------------------------------------------------

// The number of termination requests so far (Ctrl-C, Ctrl-Break, the console closed) and
// the event of the last one: all that a first request changes.
std::atomic<unsigned> termination_requests{0};
std::atomic<DWORD> last_control_event{CTRL_C_EVENT};
// Set when the keyboard goes, so that a handler holding the process open lets it end.
HANDLE keyboard_gone = nullptr;

// What a second request must undo before the process ends at once, set up beforehand:
// the console input's mode, and the console's colours and cursor.
struct EmergencyRestore {
  std::atomic<bool> input_saved{false};
  HANDLE input = nullptr;
  DWORD input_mode = 0;
  std::atomic<bool> log{false};  // standard output is a log: a run ended at once says so there
  std::atomic<bool> restore_output{true};  // the console's colours and cursor are given back
  UINT exit_status = 0;
};
EmergencyRestore emergency;

// Grey on black and the cursor shown at the start of the window's last row.
void RestoreConsoleOutput() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  if (!::GetConsoleScreenBufferInfo(output, &info)) return;
  ::SetConsoleTextAttribute(output, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
  ::SetConsoleCursorPosition(output, COORD{info.srWindow.Left, info.srWindow.Bottom});
  CONSOLE_CURSOR_INFO cursor = {};
  if (::GetConsoleCursorInfo(output, &cursor)) {
    cursor.bVisible = TRUE;
    ::SetConsoleCursorInfo(output, &cursor);
  }
}

// The console input's mode as it was, and its colours and cursor where the display drew.
void GiveBack() {
  if (emergency.input_saved.load(std::memory_order_acquire)) {
    ::SetConsoleMode(emergency.input, emergency.input_mode);
  }
  if (emergency.restore_output.load(std::memory_order_acquire)) RestoreConsoleOutput();
}

// The log's last line when a second request ends the run at once, named as the run
// names the first; lines gathered for the log but not yet written are lost with the
// process.
void WriteEndedAtOnce(DWORD event) {
  const char* cause = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? "SIGINT"
                      : event == CTRL_CLOSE_EVENT                        ? "SIGHUP"
                                                                         : "SIGTERM";
  char line[128];
  const int size = std::snprintf(line, sizeof line,
                                 "stopped at once by a second %s: the installed menu kept, work "
                                 "files as they stand\r\n",
                                 cause);
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(size), &written, nullptr);
}

// A first request is taken as an Esc press at the next step; a second one ends the run
// here and now, files as they stand: a run stuck in a step still obeys the operator.
BOOL WINAPI OnControlEvent(DWORD event) {
  last_control_event.store(event, std::memory_order_relaxed);
  if (termination_requests.fetch_add(1, std::memory_order_release) > 0) {
    GiveBack();
    if (emergency.log.load(std::memory_order_acquire)) WriteEndedAtOnce(event);
    ::TerminateProcess(::GetCurrentProcess(), emergency.exit_status);
  }
  // After these the system ends the process as soon as the handler returns: give the run
  // the time to stop at its next step, as it does for Esc.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    if (keyboard_gone) ::WaitForSingleObject(keyboard_gone, kCloseGraceMs);
  }
  return TRUE;
}

// The console's control events count a request, which the run takes as an Esc press; a
// second one ends the process at once. The handler is installed with the first keyboard
// and stays until the process ends, so that a request during the orderly exit is answered
// as any other.
class TerminationRequests {
 public:
  TerminationRequests() {
    if (!keyboard_gone) keyboard_gone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (keyboard_gone) ::ResetEvent(keyboard_gone);
    static const bool installed = ::SetConsoleCtrlHandler(OnControlEvent, TRUE) != 0;
    (void)installed;
  }
  ~TerminationRequests() {
    if (keyboard_gone) ::SetEvent(keyboard_gone);
  }
  TerminationRequests(const TerminationRequests&) = delete;
  TerminationRequests& operator=(const TerminationRequests&) = delete;

  static unsigned Count() { return termination_requests.load(std::memory_order_acquire); }
  // The event of the last request, as a stop cause: closing the console is a hang-up.
  static StopCause LastCause() {
    switch (last_control_event.load(std::memory_order_relaxed)) {
      case CTRL_C_EVENT:
      case CTRL_BREAK_EVENT:
        return StopCause::kInterrupt;
      case CTRL_CLOSE_EVENT:
        return StopCause::kHangUp;
      default:
        return StopCause::kTerminate;
    }
  }
  // True once for every request (or several that came together) since the last call.
  bool Take() {
    const unsigned count = Count();
    if (count == taken_) return false;
    taken_ = count;
    return true;
  }
  // A console process is never stopped and continued.
  bool TakeContinued() { return false; }

 private:
  unsigned taken_ = Count();
};

// ---- Lock keys -------------------------------------------------------------------------

bool Toggled(int key) { return (::GetKeyState(key) & 1) != 0; }
bool AnyLockOn() { return Toggled(VK_CAPITAL) || Toggled(VK_NUMLOCK); }

// Presses and lets go of a toggle key, which switches its state.
void PressKey(WORD key, bool extended) {
  INPUT presses[2] = {};
  for (INPUT& press : presses) {
    press.type = INPUT_KEYBOARD;
    press.ki.wVk = key;
    press.ki.dwFlags = extended ? KEYEVENTF_EXTENDEDKEY : 0;
  }
  presses[1].ki.dwFlags |= KEYEVENTF_KEYUP;
  ::SendInput(2, presses, sizeof(INPUT));
}

// Keys that produce no key press of their own: shifts and the lock keys.
bool IsModifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// ---- Keyboards -------------------------------------------------------------------------

// The console's input, read as key events by a thread of its own with line input and echo
// off; the run only looks at flags that the thread sets. Esc is known by its key code.
class ConsoleKeyboard final : public Keyboard {
 public:
  ConsoleKeyboard(HANDLE input, DWORD saved_mode)
      : input_(input),
        saved_mode_(saved_mode),
        stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    locks_on_ = AnyLockOn();
    reader_ = std::thread([this] { ReadKeys(); });
  }
  ~ConsoleKeyboard() override {
    ::SetEvent(stop_);
    reader_.join();
    ::CloseHandle(stop_);
    // Keys typed for Kelvo do not spill into the shell after it.
    ::FlushConsoleInputBuffer(input_);
    emergency.input_saved.store(false, std::memory_order_release);
    ::SetConsoleMode(input_, saved_mode_);
  }
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  bool TakeEscape() override {
    return presses_.TakeStop(requests_.Take(), &TerminationRequests::LastCause, &cause_);
  }
  StopCause taken_stop_cause() const override { return cause_; }

  bool WaitForKey(int milliseconds) override {
    return presses_.WaitForKey(milliseconds, &TerminationRequests::Count);
  }

  bool TakeLockPress() override { return presses_.TakeLockPress(); }

  void SwitchLocksOff() override {
    if (Toggled(VK_CAPITAL)) PressKey(VK_CAPITAL, false);
    if (Toggled(VK_NUMLOCK)) PressKey(VK_NUMLOCK, true);
    if (Toggled(VK_SCROLL)) PressKey(VK_SCROLL, false);
  }

 private:
  void ReadKeys();
  void Deliver(const KEY_EVENT_RECORD& key);
  void LookAtLocks();

  const HANDLE input_;
  const DWORD saved_mode_;
  const HANDLE stop_;
  bool locks_on_ = false;  // reader thread only
  StopCause cause_ = StopCause::kEscape;

  KeyPresses presses_;

  TerminationRequests requests_;
  std::thread reader_;
};

void ConsoleKeyboard::Deliver(const KEY_EVENT_RECORD& key) {
  if (!key.bKeyDown || IsModifier(key.wVirtualKeyCode)) return;
  // With a lock on, Esc is not trapped: it is a key press like any other.
  presses_.Press(key.wVirtualKeyCode == VK_ESCAPE && !AnyLockOn());
}

// A lock press is trapped when Caps Lock or Num Lock comes on while both were off; a
// press while a lock was already on toggles its lock normally.
void ConsoleKeyboard::LookAtLocks() {
  const bool before = locks_on_;
  locks_on_ = AnyLockOn();
  if (!before && locks_on_) presses_.LockCameOn();
}

void ConsoleKeyboard::ReadKeys() {
  const HANDLE watched[2] = {stop_, input_};
  while (true) {
    const DWORD ready = ::WaitForMultipleObjects(2, watched, FALSE, kLookMs);
    if (ready == WAIT_OBJECT_0 || ready == WAIT_FAILED) return;
    if (ready == WAIT_OBJECT_0 + 1) {
      INPUT_RECORD events[64];
      DWORD count = 0;
      if (!::ReadConsoleInputW(input_, events, 64, &count)) return;
      for (DWORD i = 0; i < count; ++i) {
        if (events[i].EventType == KEY_EVENT) Deliver(events[i].Event.KeyEvent);
      }
    }
    LookAtLocks();
  }
}

}  // namespace

std::unique_ptr<Keyboard> Keyboard::Create(int stopped_status) {
  emergency.exit_status = static_cast<UINT>(stopped_status);
  DWORD output_mode = 0;
  emergency.log.store(!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &output_mode),
                      std::memory_order_release);
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &saved)) {
    return std::make_unique<SilentKeyboard<TerminationRequests>>();
  }
  // Ctrl-C stays a control event (processed input); keys are read one by one, unechoed.
  const DWORD mode =
      (saved | ENABLE_PROCESSED_INPUT) & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  emergency.input = input;
  emergency.input_mode = saved;
  emergency.input_saved.store(true, std::memory_order_release);
  ::SetConsoleMode(input, mode);
  return std::make_unique<ConsoleKeyboard>(input, saved);
}

void Keyboard::GiveTerminalBack() { GiveBack(); }

void Keyboard::SetHandback(const TerminalHandback& handback) {
  emergency.restore_output.store(!handback.screen.empty(), std::memory_order_release);
  emergency.log.store(handback.log, std::memory_order_release);
}

}  // namespace kelvo::platform
