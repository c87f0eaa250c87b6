#include <thread>

#include "platform/cores.h"

namespace kelvo::platform {

unsigned UsableCores() {
  // The library may answer 0 when it cannot tell the number.
  const unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? online : 1;
}

}  // namespace kelvo::platform
