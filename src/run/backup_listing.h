#pragma once

#include <string>

#include "run/run.h"

namespace kelvo::run {

/// Starts the backup of the listing `listing_name`, just opened and not yet read: creates
/// its ".BAK" file and has the listing's reads watched, so that the count that follows
/// tells whether it can be copied as it is. A backup that cannot start is reported; false
/// then, and the listing is only counted.
[[nodiscard]] bool StartBackup(Run& run, const std::string& listing_name);

/// Ends the backup that StartBackup started, once the listing has been counted: copies it
/// whole by the host where its reads say the copy would be the same as line by line, else
/// reads it again from its first line and copies it line by line. A failed copy is
/// reported; the listing stays open.
void FinishBackup(Run& run, const std::string& listing_name);

}  // namespace kelvo::run
