#include <sched.h>

#include <thread>

#include "platform/cores.h"

namespace kelvo::platform {

unsigned UsableCores() {
  // The affinity mask, which taskset and container limits narrow; all online cores else.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&cores));
  }
  const unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? online : 1;
}

}  // namespace kelvo::platform
