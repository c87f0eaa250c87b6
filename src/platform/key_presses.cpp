/*
 * Counts key presses under a mutex, so that a wait ends once the count differs from the one it
 * started with.
 */
#include "platform/key_presses.h"

#include <algorithm>
#include <chrono>

namespace kelvo::platform {
namespace {

// How often a wait for a key looks for a termination request.
constexpr auto kRequestCheck = std::chrono::milliseconds(50);

}  // namespace

void KeyPresses::Press(bool trapped_escape) {
  // Stored before the count moves, so a waiter that this press wakes finds the Esc already set.
  if (trapped_escape) escape_.store(true, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++keys_;
  }
  key_pressed_.notify_all();
}

bool KeyPresses::WaitForKey(int milliseconds, unsigned (*requests)()) {
  using SteadyClock = std::chrono::steady_clock;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock<std::mutex> lock(mutex_);
  const std::uint64_t seen = keys_;
  const unsigned requested = requests();
  while (keys_ == seen && requests() == requested) {
    const auto now = SteadyClock::now();
    if (now >= deadline) return false;
    // A request notifies nobody, so the sleep is cut into slices: a 120 ms wait looks again at
    // about 50, 100 and 120 ms.
    key_pressed_.wait_until(lock, std::min(deadline, now + kRequestCheck));
  }
  return true;
}

}  // namespace kelvo::platform
