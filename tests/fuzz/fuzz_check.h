#pragma once

// What the fuzz targets share: a check that stops the run with a message, so that
// libFuzzer keeps the input that broke a reader's promise.

#include <cstdio>
#include <cstdlib>

namespace kelvo::fuzz {

/// Aborts with `what` when `holds` is false.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

}  // namespace kelvo::fuzz
