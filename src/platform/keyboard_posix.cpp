#include <chrono>
#include <thread>

#include "platform/keyboard.h"

namespace kelvo::platform {
namespace {

// A keyboard that never reports a key: waits are plain sleeps.
class SilentKeyboard final : public Keyboard {
 public:
  bool TakeEscape() override { return false; }
  bool WaitForKey(int milliseconds) override {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return false;
  }
};

}  // namespace

std::unique_ptr<Keyboard> Keyboard::Create() { return std::make_unique<SilentKeyboard>(); }

}  // namespace kelvo::platform
