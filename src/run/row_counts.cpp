#include "run/row_counts.h"

#include <algorithm>

#include "console/status_screen.h"
#include "output/number_field.h"
#include "run/count_widths.h"

namespace kelvo::run {

listing::SteadyCounts RowCounts::Show(double files, double bytes) {
  // Another show of a kept run's widths: the cursor stays, and so does the band.
  if (pending_ > 0 && run_widths_.Hold(files, bytes)) {
    kept_[pending_++ % kKept] = {files, bytes};
    return listing::kNoSteadyCounts;
  }
  Flush();
  const CountWidths widths = WidthsOf(files, bytes);
  if (!widths.RunsOnToNextRow()) {
    Make({files, bytes});
    return SteadyAround(files, bytes);
  }
  // A text that runs on moves the cursor one row at most, when the files' text ends
  // before the bytes' text begins on the next row and the bytes' text fills no more.
  const bool one_row =
      console::kTableFilesColumn + static_cast<int>(widths.files) - 1 <= console::kColumns &&
      widths.bytes <= static_cast<std::size_t>(console::kColumns + 16);
  const listing::SteadyCounts same = SameWidthsAround(files, bytes);
  if (!one_row || !CursorStays() || !same.Hold(files, bytes)) {
    Make({files, bytes});
    return listing::kNoSteadyCounts;
  }
  run_widths_ = same;
  kept_[pending_++ % kKept] = {files, bytes};
  return listing::kNoSteadyCounts;
}

std::size_t RowCounts::KeptShows(listing::SteadyCounts* kept) const {
  if (pending_ == 0) return 0;
  *kept = run_widths_;
  return kKept;
}

void RowCounts::Flush() {
  // Every show before the last kKept is scrolled out of the region by them, or covered.
  const std::size_t made = std::min(pending_, kKept);
  for (std::size_t i = pending_ - made; i < pending_; ++i) Make(kept_[i % kKept]);
  pending_ = 0;
}

void RowCounts::Make(const Counts& counts) {
  console::ShowTableCounts(screen_, output::FormatNumberField(counts.files, output::kFilesPicture),
                           output::FormatNumberField(counts.bytes, output::kBytesPicture));
}

bool RowCounts::CursorStays() const {
  // On the region's bottom row the region scrolls; on row 25 below it the cursor stays.
  return screen_.row() == screen_.region_bottom() || screen_.row() == console::kRows;
}

}  // namespace kelvo::run
