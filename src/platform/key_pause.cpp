#include "platform/keyboard.h"
#include "platform/pause.h"

namespace kelvo::platform {
namespace {

// Waits on the keyboard, so that any key press (or a termination request) ends the wait.
class KeyPause final : public Pause {
 public:
  explicit KeyPause(Keyboard& keyboard) : keyboard_(keyboard) {}
  void Wait(int seconds) override {
    if (seconds > 0) keyboard_.WaitForKey(seconds * 1000);
  }

 private:
  Keyboard& keyboard_;
};

}  // namespace

std::unique_ptr<Pause> Pause::Create(Keyboard& keyboard) {
  return std::make_unique<KeyPause>(keyboard);
}

}  // namespace kelvo::platform
