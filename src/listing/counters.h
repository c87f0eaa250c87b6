#pragma once

#include <cstddef>
#include <string_view>

#include "listing/file_line.h"

namespace kelvo::listing {

/// The directory, subtotal and total counts of files and bytes.
struct Counters {
  double dir_files = 0, dir_bytes = 0;
  double subtotal_files = 0, subtotal_bytes = 0;
  double total_files = 0, total_bytes = 0;
};

/// The files and bytes of one listing while its lines are read: a value, handed through
/// the reading loop, so that the counts stay in registers for a buffer of lines.
struct ListingCount {
  double files = 0, bytes = 0;
  bool any_line = false;  ///< Some line was read.

  /// Counts one line of a listing (its first bytes `head` and its `length`): a file line
  /// adds its size and one file.
  void operator()(std::string_view head, std::size_t length) {
    any_line = true;
    if (!IsFileLine(head, length)) return;
    bytes += FileLineSize(head);
    files += 1;
    // File lines met while no byte has been counted yet do not count.
    if (bytes == 0) files = 0;
  }
};

/// Adds the directory's counts to the subtotals and the totals.
inline void AddToTotals(Counters& counters) {
  counters.subtotal_bytes += counters.dir_bytes;
  counters.subtotal_files += counters.dir_files;
  counters.total_bytes += counters.dir_bytes;
  counters.total_files += counters.dir_files;
}

}  // namespace kelvo::listing
