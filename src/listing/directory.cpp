#include "listing/directory.h"

#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "control/finish.h"
#include "listing/file_line.h"
#include "listing/header_file.h"
#include "output/menu_file.h"
#include "output/number_field.h"

namespace kelvo::listing {
namespace {

constexpr const char* kMissingDescription = " {missing}            ";
constexpr std::size_t kTableDescriptionWidth = 22;

void ShowDirectoryRow(control::Run& run) {
  console::Screen& screen = run.screen;
  screen.SetColours(14, 0);
  screen.Locate(0, 3);
  screen.Write(output::FormatNumberField(run.dir.dir_number, "###"));
  screen.Locate(0, 9);
  screen.Write(run.dir.listing_name);
  screen.Locate(0, 33);
  screen.Write(std::string_view(run.dir.dir_description).substr(0, kTableDescriptionWidth));
}

void ShowMissing(control::Run& run) {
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

  void Show(const control::Counters& counters) {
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

// One line of the listing: a file line adds its size and one file to the directory.
void CountLine(control::Counters& counters, std::string_view head, std::size_t length) {
  if (!IsFileLine(head, length)) return;
  counters.dir_bytes += FileLineSize(head);
  counters.dir_files += 1;
  // File lines met while no byte has been counted yet do not count.
  if (counters.dir_bytes == 0) counters.dir_files = 0;
}

// Counts the open listing and closes it. A read that fails is reported and ends the count;
// a listing that cannot be closed finishes the run.
void CountListing(control::Run& run) {
  control::Channels& files = run.files;
  {
    RowCounts shown(run.screen);
    bool counted = false;
    files.ReadLineHeads(control::kListingChannel, kFileLineHead,
                        [&](std::string_view head, std::size_t length) {
                          CountLine(run.counters, head, length);
                          shown.Show(run.counters);
                          counted = true;
                        });
    if (files.TakeFailure()) {
      run.screen.Write("** ERR: FILE " + run.dir.listing_name + " ON READ" +
                       files.error_number_text());
      run.screen.LineEnd();
      counted = true;
    }
    if (counted) shown.Show(run.counters);
  }
  files.Close(control::kListingChannel);
  if (files.TakeFailure()) {
    console::ShowOnErrorLine(run.screen, "** ERR: FILE " + run.dir.listing_name + " ON CLOSE /1ST" +
                                             files.error_number_text());
    control::FinishRun(run);
  }
}

void AddToTotals(control::Counters& counters) {
  counters.subtotal_bytes += counters.dir_bytes;
  counters.subtotal_files += counters.dir_files;
  counters.total_bytes += counters.dir_bytes;
  counters.total_files += counters.dir_files;
}

}  // namespace

void ProcessDirectory(control::Run& run) {
  ShowDirectoryRow(run);
  run.counters.dir_bytes = 0;
  run.counters.dir_files = 0;
  run.files.OpenRead(control::kListingChannel, run.dir.listing_name);
  if (run.files.TakeFailure()) {
    ShowMissing(run);
  } else {
    bool open = true;
    if (run.options.backup_listings && run.dir.dir_number > 0) open = BackupListing(run);
    if (open) {
      run.screen.SetColours(17, 7);
      console::ShowProcessing(run.screen);
      CountListing(run);
    }
  }
  run.screen.Locate(0, 79);
  run.screen.Write(" ");
  run.screen.LineEnd();
  output::WriteMenuRow(run);
  AddToTotals(run.counters);
  if (!run.options.menu_only && run.dir.dir_number != 0) WriteHeaderFile(run);
}

void SubtotalBreak(control::Run& run) {
  output::WriteSubtotalLine(run);
  run.counters.subtotal_bytes = 0;
  run.counters.subtotal_files = 0;
}

}  // namespace kelvo::listing
