#pragma once

#include <cstddef>

#include "listing/counters.h"

namespace kelvo::listing {

/// ListingCount::TakeLines with the instruction set chosen by `kind` ("avx2", "sse2",
/// "neon", "plain"); a kind the processor lacks falls back to the next one ("neon" to
/// "plain"). For tests, so that each kind is checked against the counting of one line at
/// a time.
std::size_t TakeLinesWith(const char* kind, ListingCount& count, const char* data, std::size_t at,
                          std::size_t end);

}  // namespace kelvo::listing
