#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/kd.h>
#endif

#include <cerrno>

#include "platform/tone.h"

namespace kelvo::platform {
namespace {

constexpr int kLockToneHertz = 1100;
constexpr int kLockToneMilliseconds = 8;  // 0.15 ticks of the PC's 18.2 Hz clock
constexpr long kPitClockHertz = 1193180;  // the PC timer that the console's tone divides

// Sounds on the controlling terminal: the bell for the beep, and on a Linux virtual console
// a tone of the asked pitch for the lock keys.
class TerminalTone final : public Tone {
 public:
  explicit TerminalTone(int fd) : fd_(fd) {}
  ~TerminalTone() override {
    if (fd_ >= 0) ::close(fd_);
  }
  TerminalTone(const TerminalTone&) = delete;
  TerminalTone& operator=(const TerminalTone&) = delete;

  void Beep() override {
    if (fd_ < 0) return;
    while (::write(fd_, "\a", 1) < 0 && errno == EINTR) {
    }
  }

  void LockTone() override {
#ifdef KDMKTONE
    const unsigned long tone = (static_cast<unsigned long>(kLockToneMilliseconds) << 16) |
                               static_cast<unsigned long>(kPitClockHertz / kLockToneHertz);
    if (fd_ >= 0 && ::ioctl(fd_, KDMKTONE, tone) == 0) return;
#endif
    Beep();
  }

 private:
  int fd_;
};

int OpenControllingTerminal() {
  const int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0 && !::isatty(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<Tone> Tone::Create() {
  return std::make_unique<TerminalTone>(OpenControllingTerminal());
}

}  // namespace kelvo::platform
