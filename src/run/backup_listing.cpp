#include "run/backup_listing.h"

#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "run/checked.h"
#include "run/messages.h"

namespace kelvo::run {
namespace {

// Copies `listing_name` on channel 4 to `backup_name` on channel 3: the first step that
// failed, if any. The copy takes the owner and permissions of the listing as it was
// opened. A listing that is not a file of its own folder (its name a link) is never
// copied: its uploader may not be allowed to read what it leads to, and the copy would be
// theirs to read.
control::StepResult CopyListing(Run& run, const std::string& listing_name,
                                const std::string& backup_name) {
  control::Channels& files = run.files;
  const platform::FileOrigin origin = files.OriginOf(control::kListingChannel);
  if (origin.through_link) {
    return Checked(run, files.Fail(platform::kAccessError, {"backing up", listing_name}));
  }
  platform::CreateOptions like_listing;
  like_listing.mode_from = listing_name;
  like_listing.mode_of = origin;
  if (const control::StepResult created =
          Checked(run, files.Create(control::kBackupChannel, backup_name, like_listing));
      created.failed()) {
    return created;
  }
  // Most listings are CR LF throughout: copied as they are, by the system.
  bool unchanged = false;
  control::StepResult copied = Checked(
      run, files.CopyUnchanged(control::kListingChannel, control::kBackupChannel, &unchanged));
  if (copied.ok() && !unchanged) {
    copied = Checked(run, files.CopyLines(control::kListingChannel, control::kBackupChannel));
  }
  const control::StepResult closed = Checked(run, files.Close(control::kBackupChannel));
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
    ReportOnErrorLine(run, "** ERR: FILE " + backup_name + " ON BACKUP " + copied.error_text());
  }
  // The listing was only read: a failed close loses nothing of it.
  Check(run, files.Close(control::kListingChannel));
  if (const control::StepResult opened =
          Checked(run, files.OpenRead(control::kListingChannel, listing_name));
      opened.failed()) {
    ReportOnErrorLine(run,
                      "** ERR: FILE " + listing_name + " ON OPEN!  ERR:" + opened.error_text());
    return false;
  }
  return true;
}

}  // namespace kelvo::run
