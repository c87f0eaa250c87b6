#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/kd.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/key_decoder.h"
#include "platform/key_presses.h"
#include "platform/keyboard.h"

namespace kelvo::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Bytes that follow an Esc within this time belong to the same key (a cursor or
// function key, or an Alt combination); an Esc with nothing after it is an Esc press.
constexpr int kSequenceGapMs = 30;
// How often the lock state of a virtual console is looked at.
constexpr int kLockPollMs = 50;

// ---- Termination signals ------------------------------------------------------------

// The number of termination requests so far, and the signal of the last one; the number of
// times the process was continued after a stop.
std::atomic<unsigned> termination_requests{0};
std::atomic<int> last_termination_signal{0};
std::atomic<unsigned> continuations{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// What the terminal is given back with before the process stops or ends at once, set up
// beforehand so that the handlers only make async-signal-safe calls: the terminal's modes
// (the ones it had, and the ones Kelvo reads keys in), and the bytes that give a drawn-on
// terminal its colours and cursor back, as the display chose them.
struct EmergencyRestore {
  std::atomic<bool> modes_saved{false};
  int terminal = -1;
  termios modes{};
  termios keyboard_modes{};
  std::atomic<bool> screen_set{false};
  char screen[64] = {};
  std::size_t screen_size = 0;
  std::atomic<bool> log{false};  // standard output is a log: a run ended at once says so there
  int exit_status = 0;
};
EmergencyRestore emergency;

// Who changes the terminal's modes, taken by a handler on one thread while another's
// handler (or the keyboard's end) would change them too; our handlers block one another
// on their own thread, so none waits for itself.
std::atomic_flag terminal_taken = ATOMIC_FLAG_INIT;
void TakeTerminal() {
  while (terminal_taken.test_and_set(std::memory_order_acquire)) {
  }
}
void LetGoOfTerminal() { terminal_taken.clear(std::memory_order_release); }

// The terminal's modes as they were, and the display's bytes that undo its drawing.
void GiveBack() {
  if (emergency.modes_saved.load(std::memory_order_acquire)) {
    ::tcsetattr(emergency.terminal, TCSANOW, &emergency.modes);
  }
  if (emergency.screen_set.load(std::memory_order_acquire) && emergency.screen_size > 0) {
    (void)!::write(STDOUT_FILENO, emergency.screen, emergency.screen_size);
  }
}

// The log's last line when a second request ends the run at once; lines gathered for the
// log but not yet written are lost with the process.
void WriteEndedAtOnce(int signal) {
  constexpr std::string_view kTerminate =
      "stopped at once by a second SIGTERM: the installed "
      "menu kept, work files as they stand\n";
  constexpr std::string_view kInterrupt =
      "stopped at once by a second SIGINT: the installed "
      "menu kept, work files as they stand\n";
  constexpr std::string_view kHangUp =
      "stopped at once by a second SIGHUP: the installed "
      "menu kept, work files as they stand\n";
  const std::string_view line = signal == SIGINT   ? kInterrupt
                                : signal == SIGHUP ? kHangUp
                                                   : kTerminate;
  (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

// A first request is taken as an Esc press at the next step; a second one ends the run
// here and now, files as they stand: a run stuck in a step still obeys the operator.
extern "C" void OnTerminationSignal(int signal) {
  last_termination_signal.store(signal, std::memory_order_relaxed);
  if (termination_requests.fetch_add(1, std::memory_order_acq_rel) == 0) return;
  // Held until the end: no continue takes the terminal again after this.
  TakeTerminal();
  GiveBack();
  if (emergency.log.load(std::memory_order_acquire)) WriteEndedAtOnce(signal);
  // The process ends here as _exit ends it, with the system call itself: a sanitizer's
  // _exit would first look over the whole process from inside this handler, and count a
  // thread that had just finished and was not yet joined as leaked.
  ::syscall(SYS_exit_group, emergency.exit_status);
  ::_exit(emergency.exit_status);  // not reached
}

// The signals that Kelvo's handlers take.
sigset_t HandledSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) sigaddset(&signals, signal);
  return signals;
}

// The action that runs `handler`: on its thread no other of Kelvo's handlers comes
// between, so that none waits on the terminal for one it interrupted.
struct sigaction ActionFor(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_mask = HandledSignals();
  action.sa_flags = SA_RESTART;
  return action;
}

// Installs `handler` for `signal`; a signal ignored when Kelvo started (nohup, a shell
// without job control) stays ignored.
void Install(int signal, void (*handler)(int)) {
  struct sigaction previous = {};
  if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  const struct sigaction action = ActionFor(handler);
  ::sigaction(signal, &action, nullptr);
}

// Ctrl-Z: the terminal given back as the display left it before it, then the stop that
// the signal asks for; the process goes on from here when it is continued.
extern "C" void OnStopSignal(int signal) {
  const int saved_errno = errno;
  TakeTerminal();
  GiveBack();
  LetGoOfTerminal();
  struct sigaction stop = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(signal, &stop, nullptr);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  ::kill(::getpid(), signal);
  // Continued: the handler again, for the next Ctrl-Z.
  const struct sigaction again = ActionFor(OnStopSignal);
  ::sigaction(signal, &again, nullptr);
  errno = saved_errno;
}

// After a stop (or any SIGCONT): the terminal taken again in the mode keys are read in,
// when Kelvo is in its foreground (after `bg` it is not, and setting the modes would stop
// it again); the run then draws the whole screen anew.
extern "C" void OnContinueSignal(int) {
  const int saved_errno = errno;
  TakeTerminal();
  if (emergency.modes_saved.load(std::memory_order_acquire) &&
      ::tcgetpgrp(emergency.terminal) == ::getpgrp()) {
    ::tcsetattr(emergency.terminal, TCSANOW, &emergency.keyboard_modes);
  }
  LetGoOfTerminal();
  continuations.fetch_add(1, std::memory_order_release);
  errno = saved_errno;
}

// SIGINT, SIGTERM and SIGHUP count a request, which the run takes as an Esc press, and a
// second one ends the process at once; SIGTSTP gives the terminal back before the stop and
// SIGCONT takes it again. The handlers are installed with the first keyboard and stay until
// the process ends, so that a request during the orderly exit is answered as any other.
class TerminationSignals {
 public:
  TerminationSignals() {
    static std::once_flag installed;
    std::call_once(installed, [] {
      for (const int signal : {SIGINT, SIGTERM, SIGHUP}) Install(signal, OnTerminationSignal);
      Install(SIGTSTP, OnStopSignal);
      Install(SIGCONT, OnContinueSignal);
    });
  }
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // The requests so far: a wait ends when the count moves.
  static unsigned Count() { return termination_requests.load(std::memory_order_acquire); }
  // The requests and continues so far: a wait on a terminal also ends at a continue, so
  // that the screen is drawn anew at once.
  static unsigned CountWithContinues() {
    return Count() + continuations.load(std::memory_order_acquire);
  }
  // The signal of the last request, as a stop cause.
  static StopCause LastCause() {
    switch (last_termination_signal.load(std::memory_order_relaxed)) {
      case SIGINT:
        return StopCause::kInterrupt;
      case SIGHUP:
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
  // True once for every continue (or several that came together) since the last call.
  bool TakeContinued() {
    const unsigned count = continuations.load(std::memory_order_acquire);
    if (count == continued_) return false;
    continued_ = count;
    return true;
  }

 private:
  unsigned taken_ = Count();
  unsigned continued_ = continuations.load(std::memory_order_acquire);
};

// ---- Lock keys of a Linux virtual console ---------------------------------------------

// Caps Lock and Num Lock of a Linux virtual console, read and set through its keyboard
// flags. On any other terminal the state cannot be seen and nothing is done.
class ConsoleLocks {
 public:
  explicit ConsoleLocks(int fd) : fd_(fd) {
    unsigned char flags = 0;
    visible_ = ReadFlags(&flags);
    on_ = flags & kTrappedLocks;
  }

  bool visible() const { return visible_; }

  // True when Caps Lock or Num Lock is on now.
  bool AnyOn() const {
    unsigned char flags = 0;
    return visible_ && ReadFlags(&flags) && (flags & kTrappedLocks) != 0;
  }

  // Looks at the state again; true when a lock came on while both were off, the press
  // that is trapped. A press while a lock was already on toggles its lock normally.
  bool CameOn() {
    unsigned char flags = 0;
    if (!visible_ || !ReadFlags(&flags)) return false;
    const unsigned char before = on_;
    on_ = flags & kTrappedLocks;
    return before == 0 && on_ != 0;
  }

  // Scroll Lock, Num Lock and Caps Lock off; the default flags stay as they are.
  void SwitchOff() const {
#ifdef KDSKBLED
    unsigned char flags = 0;
    if (visible_ && ReadFlags(&flags)) {
      ::ioctl(fd_, KDSKBLED, static_cast<unsigned long>(flags & kDefaultFlags));
    }
#endif
  }

 private:
#ifdef KDGKBLED
  static constexpr unsigned char kTrappedLocks = LED_CAP | LED_NUM;
#else
  static constexpr unsigned char kTrappedLocks = 0;
#endif
  static constexpr unsigned char kDefaultFlags = 0x70;

  bool ReadFlags(unsigned char* flags) const {
#ifdef KDGKBLED
    char value = 0;
    if (::ioctl(fd_, KDGKBLED, &value) != 0) return false;
    *flags = static_cast<unsigned char>(value);
    return true;
#else
    (void)flags;
    return false;
#endif
  }

  int fd_;
  bool visible_ = false;
  unsigned char on_ = 0;  // read and written by the reader thread only
};

// ---- Keyboards -----------------------------------------------------------------------

// The controlling terminal in non-canonical mode without echo, read by a thread of its
// own; the run only looks at flags that the thread sets.
class TerminalKeyboard final : public Keyboard {
 public:
  // Takes the terminal open as `fd` (this object closes it); `saved` holds the modes to
  // restore, or nullptr when the modes were left as they were.
  TerminalKeyboard(int fd, const termios* saved, const termios& taken, int stop_read,
                   int stop_write)
      : fd_(fd), stop_read_(stop_read), stop_write_(stop_write), locks_(fd) {
    if (saved) {
      saved_ = *saved;
      restore_ = true;
      emergency.terminal = fd_;
      emergency.modes = saved_;
      emergency.keyboard_modes = taken;
      emergency.modes_saved.store(true, std::memory_order_release);
    }
    reader_ = std::thread([this] { ReadKeys(); });
  }
  ~TerminalKeyboard() override {
    while (::write(stop_write_, "x", 1) < 0 && errno == EINTR) {
    }
    reader_.join();
    // No handler takes the terminal again once this lets go of it; on this thread none
    // runs meanwhile, as it would wait for this.
    const sigset_t handled = HandledSignals();
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &handled, &before);
    TakeTerminal();
    emergency.modes_saved.store(false, std::memory_order_release);
    LetGoOfTerminal();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // Keys typed for Kelvo do not spill into the shell after it.
    if (restore_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    ::close(stop_read_);
    ::close(stop_write_);
    ::close(fd_);
  }
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  bool TakeEscape() override {
    return presses_.TakeStop(signals_.Take(), &TerminationSignals::LastCause, &cause_);
  }
  StopCause taken_stop_cause() const override { return cause_; }
  bool TakeContinued() override { return signals_.TakeContinued(); }

  bool WaitForKey(int milliseconds) override {
    return presses_.WaitForKey(milliseconds, &TerminationSignals::CountWithContinues);
  }

  bool TakeLockPress() override { return presses_.TakeLockPress(); }

  void SwitchLocksOff() override { locks_.SwitchOff(); }

 private:
  void ReadKeys();
  void Deliver(KeyDecoder::Key key);

  const int fd_;
  const int stop_read_, stop_write_;
  termios saved_{};
  bool restore_ = false;
  ConsoleLocks locks_;
  KeyDecoder decoder_;  // reader thread only

  KeyPresses presses_;

  TerminationSignals signals_;
  StopCause cause_ = StopCause::kEscape;
  std::thread reader_;
};

void TerminalKeyboard::Deliver(KeyDecoder::Key key) {
  if (key == KeyDecoder::Key::kNone) return;
  // With a lock on, Esc is not trapped: it is a key press like any other.
  presses_.Press(key == KeyDecoder::Key::kEscape && !locks_.AnyOn());
}

void TerminalKeyboard::ReadKeys() {
  std::array<pollfd, 2> watched = {pollfd{stop_read_, POLLIN, 0}, pollfd{fd_, POLLIN, 0}};
  auto last_lock_look = SteadyClock::now();
  while (true) {
    const int timeout = decoder_.Waiting() ? kSequenceGapMs : locks_.visible() ? kLockPollMs : -1;
    const int ready = ::poll(watched.data(), watched.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;  // a signal came to this thread; its flag is set
      return;
    }
    if (watched[0].revents != 0) return;
    if (ready == 0) Deliver(decoder_.Gap());
    if (ready > 0 && watched[1].revents != 0) {
      std::array<unsigned char, 64> bytes;
      const ssize_t count = ::read(fd_, bytes.data(), bytes.size());
      if (count > 0) {
        for (ssize_t i = 0; i < count; ++i) Deliver(decoder_.Feed(bytes[i]));
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        watched[1].fd = -1;  // the terminal has gone (hang-up): nothing more to read
      }
    }
    if (locks_.visible() &&
        SteadyClock::now() - last_lock_look >= std::chrono::milliseconds(kLockPollMs)) {
      last_lock_look = SteadyClock::now();
      if (locks_.CameOn()) presses_.LockCameOn();
    }
  }
}

// Opens the controlling terminal for reading keys; -1 when there is none, or when Kelvo
// runs in the background, where reading it or setting its modes would stop the process.
int OpenKeyboardTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (!::isatty(fd) || ::tcgetpgrp(fd) != ::getpgrp()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Puts the terminal in non-canonical mode without echo, keeping the signal keys. Returns
// false when it leaves the modes alone: a terminal already out of canonical mode belongs
// to a program that set it so (another Kelvo, a full-screen program that started this
// one), and restoring its modes later could undo that program's own restore.
bool TakeModes(int fd, termios* saved, termios* modes) {
  if (::tcgetattr(fd, saved) != 0 || (saved->c_lflag & ICANON) == 0) return false;
  *modes = *saved;
  modes->c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes->c_cc[VMIN] = 1;
  modes->c_cc[VTIME] = 0;
  return ::tcsetattr(fd, TCSANOW, modes) == 0;
}

// The pipe through which the reader thread is told to stop.
bool OpenStopPipe(int ends[2]) {
  if (::pipe(ends) != 0) return false;
  ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
  return true;
}

}  // namespace

std::unique_ptr<Keyboard> Keyboard::Create(int stopped_status) {
  emergency.exit_status = stopped_status;
  if (!emergency.screen_set.load(std::memory_order_acquire)) {
    emergency.log.store(!::isatty(STDOUT_FILENO), std::memory_order_release);
  }
  const int fd = OpenKeyboardTerminal();
  int stop[2] = {-1, -1};
  if (fd < 0 || !OpenStopPipe(stop)) {
    if (fd >= 0) ::close(fd);
    return std::make_unique<SilentKeyboard<TerminationSignals>>();
  }
  termios saved = {};
  termios modes = {};
  const bool taken = TakeModes(fd, &saved, &modes);
  return std::make_unique<TerminalKeyboard>(fd, taken ? &saved : nullptr, modes, stop[0], stop[1]);
}

void Keyboard::GiveTerminalBack() { GiveBack(); }

void Keyboard::SetHandback(const TerminalHandback& handback) {
  // The bytes are set while no handler reads them, then published.
  emergency.screen_set.store(false, std::memory_order_release);
  emergency.screen_size = std::min(handback.screen.size(), sizeof emergency.screen);
  std::memcpy(emergency.screen, handback.screen.data(), emergency.screen_size);
  emergency.log.store(handback.log, std::memory_order_release);
  emergency.screen_set.store(true, std::memory_order_release);
}

}  // namespace kelvo::platform
