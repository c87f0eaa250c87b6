#pragma once

#include <array>
#include <cstddef>

#include "console/screen.h"
#include "listing/counters.h"

namespace kelvo::run {

/// Shows a directory's counts on its table row, each show as console::ShowTableCounts
/// makes it; the screen ends cell for cell as if every show had been made there.
///
/// A show whose texts stay within column 80 covers the cells of the one before when both
/// have the same widths: it says the counts of those widths are steady, so that of such a
/// run only the last is made. A show that runs on into the next row moves the cursor one
/// row down, or scrolls the region when the cursor is on its bottom row: once the cursor
/// stays there, a run of such shows of the same widths leaves the region as its last few
/// leave it, so only those are kept, and made at the next Flush.
class RowCounts : public listing::CountSink {
 public:
  explicit RowCounts(console::Screen& screen) : screen_(screen) {}
  RowCounts(const RowCounts&) = delete;
  RowCounts& operator=(const RowCounts&) = delete;

  listing::SteadyCounts Show(double files, double bytes) override;
  std::size_t KeptShows(listing::SteadyCounts* kept) const override;
  /// Makes the shows kept back; to be called before anything else writes to the screen.
  void Flush();

 private:
  struct Counts {
    double files, bytes;
  };
  // Enough shows that a region of the whole screen scrolls out everything before them.
  static constexpr std::size_t kKept = console::kRows + 1;

  void Make(const Counts& counts);
  // True when a show that runs on leaves the cursor on the row it began on.
  bool CursorStays() const;

  console::Screen& screen_;
  std::array<Counts, kKept> kept_{};
  std::size_t pending_ = 0;           // shows kept back since the last Flush
  listing::SteadyCounts run_widths_;  // the counts of the kept shows' widths
};

}  // namespace kelvo::run
