#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listing/file_line.h"

namespace kelvo::listing {

/// One directory's counts of files and bytes.
struct DirectoryCounts {
  double files = 0, bytes = 0;
  bool operator==(const DirectoryCounts&) const = default;
};

/// The subtotal and total counts of files and bytes.
struct Counters {
  double subtotal_files = 0, subtotal_bytes = 0;
  double total_files = 0, total_bytes = 0;
};

/// The counts for which every show covers the same cells as the one before, so that of a
/// run of such shows only the last need be made.
struct SteadyCounts {
  double files_min = 0, files_max = 0;
  double bytes_min = 0, bytes_max = 0;
  bool Hold(double files, double bytes) const {
    return files >= files_min && files <= files_max && bytes >= bytes_min && bytes <= bytes_max;
  }
};

/// Steady counts that hold for no counts at all.
inline constexpr SteadyCounts kNoSteadyCounts{1, 0, 1, 0};

/// Where a listing's counts are shown after each search for its next file line.
class CountSink {
 public:
  virtual ~CountSink() = default;
  /// Shows the counts as they stand after one search; returns the counts whose shows
  /// would cover the same cells as this one (kNoSteadyCounts where that is not known).
  virtual SteadyCounts Show(double files, double bytes) = 0;
  /// After a Show that returned kNoSteadyCounts: how many of the last shows the sink needs
  /// of a run of shows that follow it while their counts stay within `*kept` (which it
  /// sets), as it only keeps such shows and makes the last that many of them later; 0 when
  /// it makes each show. Of such a run, a caller may hand over only that many last shows,
  /// in their order, before any other show or the end of its turn.
  virtual std::size_t KeptShows(SteadyCounts* kept) const {
    (void)kept;
    return 0;
  }
};

/// The files and bytes of one listing while its lines are read: a value, handed through
/// the reading loop, so that the counts stay in registers for a buffer of lines.
///
/// The counts are shown after every file line and once after lines at the end that are
/// none (Searching()). While they stay `steady`, a show is only noted, and the reading
/// loop makes the last one noted after each buffer (ShowNoted()); any other show goes
/// to `sink` at once, after the one noted before it, and the counts that `sink` says are
/// steady around it are the steady ones from then on.
struct ListingCount {
  std::uint64_t files = 0;  ///< Whole, and so kept where the processor counts fastest.
  double bytes = 0;
  bool searching = false;  ///< Lines were read since the last file line.
  bool noted = false;      ///< The show after the last file line is still to be made.
  SteadyCounts steady;
  std::uint64_t steady_files_top = 0;     ///< The most files `steady` holds (0 for none).
  std::uint64_t steady_files_bottom = 1;  ///< The fewest files `steady` holds.
  CountSink* sink = nullptr;

  /// Sets the steady counts.
  void SetSteady(const SteadyCounts& counts) {
    steady = counts;
    const bool any = counts.files_min <= counts.files_max && counts.files_max >= 0 &&
                     counts.bytes_min <= counts.bytes_max;
    steady_files_top = any ? static_cast<std::uint64_t>(counts.files_max) : 0;
    steady_files_bottom =
        any ? static_cast<std::uint64_t>(std::ceil(std::max(counts.files_min, 0.0))) : 1;
  }

  /// Counts one line of a listing (its first bytes `head` and its `length`): a file line
  /// adds its size and one file.
  void operator()(std::string_view head, std::size_t length) {
    const std::uint64_t files_before = files;
    const double bytes_before = bytes;
    if (length == 0 && bytes != 0) {
      // An empty line is a file of size 0, and the bytes stay as they were: steady as long
      // as the files stay below the top of their band.
      files += 1;
      searching = false;
      if (files <= steady_files_top) {
        noted = true;
        return;
      }
    } else {
      if (!IsFileLine(head, length)) {
        searching = true;
        return;
      }
      bytes += FileLineSize(head);
      files += 1;
      // File lines met while no byte has been counted yet do not count.
      if (bytes == 0) files = 0;
      searching = false;
      if (files >= steady_files_bottom && files <= steady_files_top && bytes >= steady.bytes_min &&
          bytes <= steady.bytes_max) {
        noted = true;
        return;
      }
    }
    SetSteady(ShowChanged(*sink, noted, static_cast<double>(files_before), bytes_before,
                          static_cast<double>(files), bytes));
    noted = false;
  }
  /// Shows counts that are not steady on `sink`, after the show noted before them when
  /// `noted`; the counts steady around them. Rare, and kept out of the counting loop's
  /// way: it takes values only, so that the loop's counts can stay in registers.
  [[gnu::noinline, gnu::cold]] static SteadyCounts ShowChanged(CountSink& sink, bool noted,
                                                               double files_before,
                                                               double bytes_before, double files,
                                                               double bytes) {
    if (noted) sink.Show(files_before, bytes_before);
    return sink.Show(files, bytes);
  }

  /// Counts the lines of data[at, end) that end before `end` and before any Ctrl-Z, as
  /// operator() would one by one, in one pass over the bytes (a line ends at a CR, at a
  /// LF, or at a CR LF pair); returns where the first line not counted begins. `at` is
  /// where a line begins; data[0, end + 1) and whole 64-byte blocks from `data` on are
  /// readable, and data[end] is no LF. Defined with the counting loop (count_lines.cpp).
  std::size_t TakeLines(const char* data, std::size_t at, std::size_t end);

  /// Makes the show noted last, if any.
  void ShowNoted() {
    if (noted) sink->Show(static_cast<double>(files), bytes);
    noted = false;
  }
};

/// Adds a directory's counts to the subtotals and the totals.
inline void AddToTotals(Counters& counters, const DirectoryCounts& directory) {
  counters.subtotal_bytes += directory.bytes;
  counters.subtotal_files += directory.files;
  counters.total_bytes += directory.bytes;
  counters.total_files += directory.files;
}

}  // namespace kelvo::listing
