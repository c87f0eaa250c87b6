/*
 * Checks how key presses reach a run: one call records a press or a lock, another takes it once,
 * and a wait is ended from a second thread. The steps of a test share one `KeyPresses`, so each
 * builds on those before it.
 */
#include "platform/key_presses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kelvo::platform {
namespace {

// Raised by a second thread while the wait reads it through `Requests`, hence atomic.
std::atomic<unsigned> requests{0};
unsigned Requests() { return requests.load(); }

TEST(KeyPressesTest, EachTrappedEscAndLockPressIsTakenOnce) {
  KeyPresses presses;
  presses.Press(/*trapped_escape=*/false);
  EXPECT_FALSE(presses.TakeEscape());
  presses.Press(true);
  presses.Press(true);  // two before the run looks are one stop
  EXPECT_TRUE(presses.TakeEscape());
  EXPECT_FALSE(presses.TakeEscape());
  EXPECT_FALSE(presses.TakeLockPress());
  presses.LockCameOn();
  EXPECT_TRUE(presses.TakeLockPress());
  EXPECT_FALSE(presses.TakeLockPress());
}

TEST(KeyPressesTest, AWaitEndsAtAKeyPressOrARequestAndElseRunsItsTime) {
  using namespace std::chrono;
  KeyPresses presses;
  const auto start = steady_clock::now();
  // Nothing comes, so the wait returns false after its full 120 ms.
  EXPECT_FALSE(presses.WaitForKey(120, &Requests));
  EXPECT_GE(steady_clock::now() - start, milliseconds(120));

  std::thread key([&] {
    std::this_thread::sleep_for(milliseconds(50));
    presses.Press(false);
  });
  // An untrapped press ends the wait too, though `TakeEscape` would not report it.
  EXPECT_TRUE(presses.WaitForKey(20000, &Requests));
  key.join();

  std::thread request([] {
    std::this_thread::sleep_for(milliseconds(50));
    ++requests;
  });
  EXPECT_TRUE(presses.WaitForKey(20000, &Requests));
  request.join();
}

}  // namespace
}  // namespace kelvo::platform
