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
  /// True when a text runs past column 80, into the next row. (A text that ends in column
  /// 80 leaves the cursor there, and the next show's first move takes it back.)
  bool RunsOnToNextRow() const {
    return console::kTableBytesColumn + static_cast<int>(bytes) - 1 > console::kColumns ||
           console::kTableFilesColumn + static_cast<int>(files) - 1 > console::kColumns;
  }
};

/// The counts that fit their pictures, whose texts have the pictures' widths (files are
/// never negative).
inline constexpr listing::SteadyCounts kFittingCounts{0, 999'999, -999'999'999, 9'999'999'999};

/// The widths of the texts of `files` and `bytes`.
CountWidths WidthsOf(double files, double bytes);

/// The counts whose texts have the widths of those of `files` and `bytes`, for texts that
/// stay within column 80: bytes of 12 digits at most, files of 15.
listing::SteadyCounts SteadyAround(double files, double bytes);

/// The counts whose texts have the widths of those of `files` and `bytes`, whatever their
/// widths, for files and bytes of up to 15 digits.
listing::SteadyCounts SameWidthsAround(double files, double bytes);

}  // namespace kelvo::run
