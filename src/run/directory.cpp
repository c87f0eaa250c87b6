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
#include "run/count_ahead.h"
#include "run/count_widths.h"
#include "run/header_file.h"
#include "run/menu_file.h"

namespace kelvo::run {
namespace {

constexpr const char* kMissingDescription = " {missing}            ";
constexpr std::size_t kTableDescriptionWidth = 22;

void ShowDirectoryRow(Run& run) {
  console::Screen& screen = run.screen;
  screen.SetColours(14, 0);
  screen.Locate(0, 3);
  screen.Write(output::FormatNumberField(run.dir.dir_number, "###"));
  screen.Locate(0, 9);
  screen.Write(run.dir.listing_name);
  screen.Locate(0, 33);
  screen.Write(std::string_view(run.dir.dir_description).substr(0, kTableDescriptionWidth));
}

void ShowMissing(Run& run) {
  console::Screen& screen = run.screen;
  run.dir.dir_description = kMissingDescription;
  screen.SetColours(2, 0);
  screen.Locate(0, 33);
  screen.Write(run.dir.dir_description);
  screen.SetColours(14, 0);
  screen.Locate(0, 62);
  screen.Write(" 0 ");
  screen.Locate(0, 75);
  screen.Write(" 0 ");
}

// The directory's counts on its table row. Of a run of shows whose texts have the same
// lengths and stay short of column 80 only the last is ever seen, as each covers the
// cells of the one before: such a run is deferred, and laid into the screen's cells only
// when something looks at the screen or writes to it. A show of other lengths lays in
// the run before it; one that reaches column 80 runs on into the next row, and is made
// at once.
class RowCounts : public console::DeferredWrite, public listing::CountSink {
 public:
  explicit RowCounts(console::Screen& screen) : screen_(screen) {}
  ~RowCounts() override { screen_.Defer(nullptr); }
  RowCounts(const RowCounts&) = delete;
  RowCounts& operator=(const RowCounts&) = delete;

  listing::SteadyCounts Show(double files, double bytes) override {
    const CountWidths widths = WidthsOf(files, bytes);
    // The run deferred so far is laid in with its own counts.
    if (deferred_ && !(widths == deferred_widths_)) screen_.Defer(nullptr);
    files_ = files;
    bytes_ = bytes;
    if (widths.ReachesLastColumn()) {
      Apply(screen_);
      return listing::kNoSteadyCounts;
    }
    deferred_widths_ = widths;
    deferred_ = true;
    screen_.Defer(this);
    return SteadyAround(files, bytes);
  }
  void Apply(console::Screen& screen) override {
    deferred_ = false;
    screen.SetColours(14, 0);
    screen.Locate(0, kFilesColumn);
    screen.Write(output::FormatNumberField(files_, kFilesPicture));
    screen.Locate(0, kBytesColumn);
    screen.Write(output::FormatNumberField(bytes_, kBytesPicture));
  }

 private:
  console::Screen& screen_;
  double files_ = 0, bytes_ = 0;
  bool deferred_ = false;
  CountWidths deferred_widths_;
};

constexpr int kSmallListingsToStop = 8;

// Takes the counts a thread made of the open listing ahead of the run when nothing can
// differ from counting it here: the same file as when it was counted, counted whole, and
// shows each of which covers the cells of the one before, so that the row ends as the
// last show leaves it. False, with nothing shown, otherwise.
bool TakeCountedAhead(Run& run, RowCounts& shown) {
  if (!run.ahead) return false;
  // A listing of one read buffer or less is counted here sooner than a thread wakes the
  // run: only a bigger one is waited for, and only when its thread has come far enough.
  const platform::FileStamp opened = run.files.StampOf(control::kListingChannel);
  // On a board of small listings the threads only slow the run down (each listing is
  // opened twice, at once): after a few in a row they are stopped for the rest of it.
  run.small_listings_in_a_row =
      opened.size > kSmallListingBytes ? 0 : run.small_listings_in_a_row + 1;
  if (run.small_listings_in_a_row >= kSmallListingsToStop) {
    run.ahead.reset();
    return false;
  }
  // A thread that has read half of the listing or more finishes it sooner than the run
  // would count it.
  const std::uint64_t wait_from =
      opened.size > kSmallListingBytes ? opened.size / 2 : CountAhead::kNeverWait;
  const std::optional<CountedAhead> counted = run.ahead->Take(
      run.directories, run.dir.listing_name, wait_from, [&run] { run.files.AtStepBoundary(); });
  if (!counted || !counted->steady || !counted->stamp.Matches(opened)) {
    return false;
  }
  // A key pending is taken here, as at the listing's first read.
  run.files.AtStepBoundary();
  if (counted->shown) shown.Show(static_cast<double>(counted->files), counted->bytes);
  run.counters.dir_files = static_cast<double>(counted->files);
  run.counters.dir_bytes = counted->bytes;
  return true;
}

// Counts the open listing. Its counts are shown after every search for the next file
// line: one that found a file line, one that met the end of the listing after other
// lines, and one that a failed read ended, which is reported first.
void CountListing(Run& run) {
  RowCounts shown(run.screen);
  if (TakeCountedAhead(run, shown)) return;
  listing::ListingCount count;
  count.SetSteady(kFittingCounts);
  count.sink = &shown;
  const auto take = [](listing::ListingCount& lines) { lines.ShowNoted(); };
  const control::StepResult read =
      run.files.ReadLineHeads(control::kListingChannel, listing::kFileLineHead, &count, take);
  count.ShowNoted();
  run.counters.dir_files = static_cast<double>(count.files);
  run.counters.dir_bytes = count.bytes;
  if (read.failed()) {
    console::ShowAtCursor(run.screen, console::MessageKind::kErrorReport,
                          "** ERR: FILE " + run.dir.listing_name + " ON READ" + read.error_text());
    shown.Show(static_cast<double>(count.files), count.bytes);
  } else if (count.searching) {
    shown.Show(static_cast<double>(count.files), count.bytes);
  }
}

// Counts the open listing (after its backup under "/B") and closes it; kFinish when it
// cannot be closed.
Next CountAndCloseListing(Run& run) {
  if (run.options.backup_listings && run.dir.dir_number > 0 && !BackupListing(run)) {
    return Next::kGoOn;  // not open again: it counts as empty
  }
  run.screen.SetColours(17, 7);
  console::ShowProcessing(run.screen);
  CountListing(run);
  if (const control::StepResult closed = run.files.Close(control::kListingChannel);
      closed.failed()) {
    console::ShowOnErrorLine(run.screen, "** ERR: FILE " + run.dir.listing_name + " ON CLOSE /1ST" +
                                             closed.error_text());
    return Next::kFinish;
  }
  return Next::kGoOn;
}

// The directory's line of the log; `missing` is the error that kept its listing from
// being opened.
void LogDirectory(Run& run, std::string_view description, platform::ErrorNumber missing) {
  const std::string why =
      missing ? std::string(platform::ErrorMeaning(missing)) + " (" + std::to_string(missing) + ")"
              : std::string();
  run.display.Log(output::LogDirectoryLine({run.dir.dir_number, run.dir.listing_name, description,
                                            run.counters.dir_files, run.counters.dir_bytes, why}));
}

}  // namespace

Next ProcessDirectory(Run& run) {
  ++run.directories;
  ShowDirectoryRow(run);
  run.counters.dir_bytes = 0;
  run.counters.dir_files = 0;
  const std::string description = run.dir.dir_description;  // a missing listing's is replaced
  if (const control::StepResult opened =
          run.files.OpenRead(control::kListingChannel, run.dir.listing_name);
      opened.failed()) {
    ShowMissing(run);
    LogDirectory(run, description, opened.error);
  } else {
    const Next counted = CountAndCloseListing(run);
    LogDirectory(run, description, platform::kNoError);
    if (counted == Next::kFinish) return Next::kFinish;
  }
  run.screen.Locate(0, 79);
  run.screen.Write(" ");
  run.screen.LineEnd();
  WriteMenuRow(run);
  listing::AddToTotals(run.counters);
  if (run.options.menu_only || run.dir.dir_number == 0) return Next::kGoOn;
  return WriteHeaderFile(run);
}

void SubtotalBreak(Run& run) {
  WriteSubtotalLine(run);
  run.counters.subtotal_bytes = 0;
  run.counters.subtotal_files = 0;
}

}  // namespace kelvo::run
