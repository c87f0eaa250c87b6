#include "run/backup_listing.h"

#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"

namespace kelvo::run {
namespace {

// Copies `listing_name` on channel 4 to `backup_name` on channel 3: the first step that
// failed, if any.
control::StepResult CopyListing(Run& run, const std::string& listing_name,
                                const std::string& backup_name) {
  control::Channels& files = run.files;
  platform::CreateOptions like_listing;
  like_listing.mode_from = listing_name;
  if (const control::StepResult created =
          files.Create(control::kBackupChannel, backup_name, like_listing);
      created.failed()) {
    return created;
  }
  control::StepResult copied;
  while (copied.ok() && !files.AtEnd(control::kListingChannel)) {
    copied = files.CopyLine(control::kListingChannel, control::kBackupChannel);
  }
  const control::StepResult closed = files.Close(control::kBackupChannel);
  return closed.failed() ? closed : copied;
}

}  // namespace

bool BackupListing(Run& run, const std::string& listing_name) {
  control::Channels& files = run.files;
  run.screen.SetColours(4, 7);
  console::ShowProgress(run.screen, "                         Backing Up: " + listing_name);
  const std::string backup_name = listing_name + ".BAK";
  // A failed backup is said at once, so no operator believes in a copy that is not there;
  // the count still reads the whole listing.
  if (const control::StepResult copied = CopyListing(run, listing_name, backup_name);
      copied.failed()) {
    console::ShowOnErrorLine(run.screen,
                             "** ERR: FILE " + backup_name + " ON BACKUP " + copied.error_text());
  }
  // The listing was only read: a failed close loses nothing of it.
  (void)files.Close(control::kListingChannel);
  if (const control::StepResult opened = files.OpenRead(control::kListingChannel, listing_name);
      opened.failed()) {
    console::ShowOnErrorLine(
        run.screen, "** ERR: FILE " + listing_name + " ON OPEN!  ERR:" + opened.error_text());
    return false;
  }
  return true;
}

}  // namespace kelvo::run
