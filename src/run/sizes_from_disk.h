#pragma once

#include <string>
#include <string_view>

#include "control/channels.h"
#include "listing/counters.h"
#include "listing/disk_sizes.h"
#include "run/row_counts.h"
#include "run/run.h"

namespace kelvo::run {

/// What counting a listing's lines gave: its counts, the read that ended them, and whether
/// lines that are no file lines came after the last file line.
struct CountedLines {
  listing::DirectoryCounts counts;
  control::StepResult read;
  bool searching = false;
};

/// The folder part of a listing's name, by which a run keeps the folders it has read: up
/// to its last "\", "/" or drive colon, in capitals, with "\" for "/".
std::string FolderKey(std::string_view listing_name);

/// What a listing's missing file says in the log and in the dry run.
std::string MissingFileText(const listing::MissingFiles::Named& file);

/// Counts the listing open on the listing channel, `listing_name`, taking the sizes of the
/// file lines that give none from the files they name in the listing's folder (see
/// listing::DiskSizedCount); each show goes to `shown`, flushed after each buffer of lines.
/// The folder is read at its first listing and kept for the run. The names it lacks, and a
/// folder that cannot be read, are logged.
CountedLines CountWithSizesFromDisk(Run& run, const std::string& listing_name, RowCounts& shown);

}  // namespace kelvo::run
