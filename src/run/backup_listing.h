#pragma once

#include <string>

#include "run/run.h"

namespace kelvo::run {

/// Copies the open listing `listing_name` line by line to its ".BAK" file, then opens the listing
/// again at its first line. A failed copy is reported and the listing is still counted; false when
/// the listing could not be opened again (it then counts as empty).
[[nodiscard]] bool BackupListing(Run& run, const std::string& listing_name);

}  // namespace kelvo::run
