#include "run/directory.h"

#include <cstdint>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "output/log_lines.h"
#include "output/number_field.h"
#include "platform/error_meaning.h"
#include "run/backup_listing.h"
#include "run/checked.h"
#include "run/count_ahead.h"
#include "run/count_widths.h"
#include "run/header_file.h"
#include "run/menu_file.h"
#include "run/messages.h"
#include "run/row_counts.h"
#include "run/sizes_from_disk.h"

namespace kelvo::run {
namespace {

constexpr const char* kMissingDescription = " {missing}            ";

constexpr int kSmallListingsToStop = 8;

// Takes the counts a thread made of the open listing ahead of the run when nothing can
// differ from counting it here (see CountAhead::Take): the same file, unchanged since
// before the thread opened it, counted whole, and a last show that leaves the row as every
// show would. Nothing, with nothing shown, otherwise.
std::optional<listing::DirectoryCounts> TakeCountedAhead(Run& run, const std::string& listing_name,
                                                         RowCounts& shown) {
  if (!run.ahead) return std::nullopt;
  // A listing of one read buffer or less is counted here sooner than a thread wakes the
  // run: only a bigger one is waited for, and only when its thread has come far enough.
  const platform::FileStamp opened = run.files.StampOf(control::kListingChannel);
  // On a board of small listings the threads only slow the run down (each listing is
  // opened twice, at once): after a few in a row they are stopped for the rest of it.
  run.small_listings_in_a_row =
      opened.size > kSmallListingBytes ? 0 : run.small_listings_in_a_row + 1;
  if (run.small_listings_in_a_row >= kSmallListingsToStop) {
    run.ahead.reset();
    return std::nullopt;
  }
  // A thread that has read half of the listing or more finishes it sooner than the run
  // would count it.
  const std::uint64_t wait_from =
      opened.size > kSmallListingBytes ? opened.size / 2 : CountAhead::kNeverWait;
  const std::optional<CountedAhead> counted =
      run.ahead->Take(run.directories, listing_name, opened, wait_from,
                      [&run] { Check(run, run.files.AtStepBoundary()); });
  if (!counted) return std::nullopt;
  // A key pending is taken here, as at the listing's first read.
  Check(run, run.files.AtStepBoundary());
  const listing::DirectoryCounts counts{static_cast<double>(counted->files), counted->bytes};
  if (counted->shown) shown.Show(counts.files, counts.bytes);
  shown.Flush();
  return counts;
}

// Counts the open listing. Its counts are shown after every search for the next file
// line: one that found a file line, one that met the end of the listing after other
// lines, and one that a failed read ended, which is reported first.
listing::DirectoryCounts CountListing(Run& run, const std::string& listing_name) {
  RowCounts shown(run.screen);
  if (const std::optional<listing::DirectoryCounts> ahead =
          TakeCountedAhead(run, listing_name, shown)) {
    return *ahead;
  }
  CountedLines counted;
  if (run.choices.sizes_from_disk) {
    counted = CountWithSizesFromDisk(run, listing_name, shown);
  } else {
    listing::ListingCount count;
    count.SetSteady(kFittingCounts);
    count.sink = &shown;
    const auto take = [&shown](listing::ListingCount& lines) {
      lines.ShowNoted();
      shown.Flush();
    };
    counted.read = Checked(run, run.files.ReadLineHeads(control::kListingChannel,
                                                        listing::kFileLineHead, &count, take));
    count.ShowNoted();
    counted.counts = {static_cast<double>(count.files), count.bytes};
    counted.searching = count.searching;
  }
  shown.Flush();
  const listing::DirectoryCounts& counts = counted.counts;
  if (counted.read.failed()) {
    ReportAtCursor(run, "** ERR: FILE " + listing_name + " ON READ" + counted.read.error_text());
    shown.Show(counts.files, counts.bytes);
  } else if (counted.searching) {
    shown.Show(counts.files, counts.bytes);
  }
  shown.Flush();
  return counts;
}

// Counts the open listing of `dir` into `*counts`, backs it up under "/B" from the same
// reads, and closes it; kFinish when it cannot be closed.
Next CountAndCloseListing(Run& run, const config::DirectoryLine& dir,
                          listing::DirectoryCounts* counts) {
  const bool backing_up =
      run.options.backup_listings && dir.dir_number > 0 && StartBackup(run, dir.listing_name);
  run.screen.SetColours(17, 7);
  console::ShowProcessing(run.screen);
  *counts = CountListing(run, dir.listing_name);
  if (backing_up) FinishBackup(run, dir.listing_name);
  if (const control::StepResult closed = Checked(run, run.files.Close(control::kListingChannel));
      closed.failed()) {
    ReportOnErrorLine(run,
                      "** ERR: FILE " + dir.listing_name + " ON CLOSE /1ST" + closed.error_text());
    return Next::kFinish;
  }
  return Next::kGoOn;
}

// The directory's line of the log, with the line's own description; `missing` is the
// error that kept its listing from being opened, which is reported as the dry run finds
// it, with the configuration line `from` where it is known, else by the line itself.
void LogDirectory(Run& run, const config::DirectoryLine& dir,
                  const listing::DirectoryCounts& counts, platform::ErrorNumber missing,
                  const config::LineAt* from) {
  const std::string why =
      missing ? std::string(platform::ErrorMeaning(missing)) + " (" + std::to_string(missing) + ")"
              : std::string();
  const std::string line = output::LogDirectoryLine(
      {dir.dir_number, dir.listing_name, dir.dir_description, counts.files, counts.bytes, why});
  if (!missing) return run.display.Log(line);
  ++run.missing_listings;
  if (!from) return run.display.Report(line);
  run.display.Log(line);
  if (const std::optional<config::Finding> finding =
          config::ListingFinding(*from, dir.listing_name, missing, /*ends_run=*/false)) {
    run.display.Report(config::FindingLine(*finding));
  }
}

}  // namespace

Next ProcessDirectory(Run& run, const config::DirectoryLine& dir, const config::LineAt* from) {
  ++run.directories;
  console::ShowTableRow(run.screen,
                        output::FormatNumberField(dir.dir_number, output::kDirNumberPicture),
                        dir.listing_name, dir.dir_description);
  DirectoryResult result;
  if (const control::StepResult opened =
          Checked(run, run.files.OpenRead(control::kListingChannel, dir.listing_name));
      opened.failed()) {
    result.description = kMissingDescription;
    console::ShowTableMissing(run.screen, result.description);
    LogDirectory(run, dir, result.counts, opened.error, from);
  } else {
    result.found = true;
    result.description = dir.dir_description;
    const Next counted = CountAndCloseListing(run, dir, &result.counts);
    LogDirectory(run, dir, result.counts, platform::kNoError, from);
    if (counted == Next::kFinish) return Next::kFinish;
  }
  console::EndTableRow(run.screen);
  WriteMenuRow(run, dir, result);
  listing::AddToTotals(run.counters, result.counts);
  if (HeaderFileNamesOf(run).Of(dir).empty()) return Next::kGoOn;
  return WriteHeaderFile(run, dir, result);
}

void SubtotalBreak(Run& run) {
  WriteSubtotalLine(run);
  run.counters.subtotal_bytes = 0;
  run.counters.subtotal_files = 0;
}

}  // namespace kelvo::run
