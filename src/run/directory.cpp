#include "run/directory.h"

#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "output/number_field.h"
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

// The directory's counts on its table row, as they stood at the last Show: laid into the
// screen's cells only when something looks at the screen or writes to it.
class RowCounts : public console::DeferredWrite {
 public:
  explicit RowCounts(console::Screen& screen) : screen_(screen) {}
  ~RowCounts() override { screen_.Defer(nullptr); }
  RowCounts(const RowCounts&) = delete;
  RowCounts& operator=(const RowCounts&) = delete;

  void Show(const listing::Counters& counters) {
    files_ = counters.dir_files;
    bytes_ = counters.dir_bytes;
    screen_.Defer(this);
  }
  void Apply(console::Screen& screen) override {
    screen.SetColours(14, 0);
    screen.Locate(0, 57);
    screen.Write(output::FormatNumberField(files_, "###,###"));
    screen.Locate(0, 65);
    screen.Write(output::FormatNumberField(bytes_, "#,###,###,###"));
  }

 private:
  console::Screen& screen_;
  double files_ = 0, bytes_ = 0;
};

// Counts the open listing, its counts shown after every buffer of lines. A read that fails
// is reported and ends the count.
void CountListing(Run& run) {
  RowCounts shown(run.screen);
  const auto take = [&](const listing::ListingCount& count) {
    run.counters.dir_files = count.files;
    run.counters.dir_bytes = count.bytes;
    if (count.any_line) shown.Show(run.counters);
  };
  listing::ListingCount count;
  const control::StepResult read =
      run.files.ReadLineHeads(control::kListingChannel, listing::kFileLineHead, &count, take);
  take(count);
  if (read.failed()) {
    run.screen.Write("** ERR: FILE " + run.dir.listing_name + " ON READ" + read.error_text());
    run.screen.LineEnd();
    shown.Show(run.counters);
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

}  // namespace

Next ProcessDirectory(Run& run) {
  ShowDirectoryRow(run);
  run.counters.dir_bytes = 0;
  run.counters.dir_files = 0;
  if (run.files.OpenRead(control::kListingChannel, run.dir.listing_name).failed()) {
    ShowMissing(run);
  } else if (CountAndCloseListing(run) == Next::kFinish) {
    return Next::kFinish;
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
