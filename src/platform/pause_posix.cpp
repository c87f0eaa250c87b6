#include <chrono>
#include <thread>

#include "platform/pause.h"

namespace kelvo::platform {
namespace {

// A plain wait; no key ends it early yet.
class SleepingPause final : public Pause {
 public:
  void Wait(int seconds) override {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
  }
};

}  // namespace

std::unique_ptr<Pause> Pause::Create() { return std::make_unique<SleepingPause>(); }

}  // namespace kelvo::platform
