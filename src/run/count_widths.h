#pragma once

#include <cstddef>

#include "console/screen.h"
#include "console/status_screen.h"
#include "listing/counters.h"

namespace kelvo::run {

/// The lengths of the two count texts of a table row.
struct CountWidths {
  std::size_t files = 7;
  std::size_t bytes = 13;
  bool operator==(const CountWidths&) const = default;
  /// True when either text is shorter than that of `other`.
  bool Narrower(const CountWidths& other) const {
    return files < other.files || bytes < other.bytes;
  }
  /// True when the byte count runs on to column 80 or past it, into the next row.
  bool ReachesLastColumn() const {
    return console::kTableBytesColumn + static_cast<int>(bytes) - 1 >= console::kColumns;
  }
};

/// The counts that fit their pictures, whose texts have the pictures' widths (files are
/// never negative).
inline constexpr listing::SteadyCounts kFittingCounts{0, 999'999, -999'999'999, 9'999'999'999};

/// The widths of the texts of `files` and `bytes`.
CountWidths WidthsOf(double files, double bytes);

/// The counts whose texts have the widths of those of `files` and `bytes`, for texts that
/// stay short of column 80: bytes of 11 digits at most, files of 15.
listing::SteadyCounts SteadyAround(double files, double bytes);

}  // namespace kelvo::run
