#include "run/backup_listing.h"

#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "run/checked.h"
#include "run/messages.h"

namespace kelvo::run {
namespace {

std::string BackupName(const std::string& listing_name) { return listing_name + ".BAK"; }

// A failed backup is said at once, so no operator believes in a copy that is not there.
void ReportBackupFailed(Run& run, const std::string& listing_name,
                        const control::StepResult& failed) {
  ReportOnErrorLine(
      run, "** ERR: FILE " + BackupName(listing_name) + " ON BACKUP " + failed.error_text());
}

// Creates the backup of `listing_name`, open on channel 4, on channel 3: the step that
// failed, if any. The copy takes the owner and permissions of the listing as it was
// opened. A listing that is not a file of its own folder (its name a link) is never
// copied: its uploader may not be allowed to read what it leads to, and the copy would be
// theirs to read.
control::StepResult CreateBackup(Run& run, const std::string& listing_name) {
  control::Channels& files = run.files;
  const platform::FileOrigin origin = files.OriginOf(control::kListingChannel);
  if (origin.through_link) {
    return Checked(run, files.Fail(platform::kAccessError, {"backing up", listing_name}));
  }
  platform::CreateOptions like_listing;
  like_listing.mode_from = listing_name;
  like_listing.mode_of = origin;
  return Checked(run,
                 files.Create(control::kBackupChannel, BackupName(listing_name), like_listing));
}

// Copies the counted listing `listing_name` on channel 4 to its backup on channel 3 and
// closes the backup: the first step that failed, if any. A copy that failed is dropped,
// so that the backup made before stays whole.
control::StepResult CopyListing(Run& run, const std::string& listing_name) {
  control::Channels& files = run.files;
  // Most listings are CR LF throughout: copied as they are by the system, while they were
  // counted or after, their bytes looked at by the count's own reads.
  bool unchanged = false;
  control::StepResult copied = Checked(
      run, files.CopyUnchanged(control::kListingChannel, control::kBackupChannel, &unchanged));
  if (copied.ok() && !unchanged) {
    // What the system copied ahead, if anything, is dropped for a copy of the lines.
    files.Abandon(control::kBackupChannel);
    copied = CreateBackup(run, listing_name);
    if (copied.ok()) copied = Checked(run, files.Rewind(control::kListingChannel));
    if (copied.ok()) {
      copied = Checked(run, files.CopyLines(control::kListingChannel, control::kBackupChannel));
    }
  }
  if (copied.failed()) {
    files.Abandon(control::kBackupChannel);
    return copied;
  }
  return Checked(run, files.Close(control::kBackupChannel));
}

}  // namespace

bool StartBackup(Run& run, const std::string& listing_name) {
  run.screen.SetColours(4, 7);
  console::ShowProgress(run.screen, "                         Backing Up: " + listing_name);
  if (const control::StepResult created = CreateBackup(run, listing_name); created.failed()) {
    ReportBackupFailed(run, listing_name, created);
    return false;
  }
  // The count reads the listing from its first byte: those reads tell whether the copy
  // that the system makes meanwhile is the backup.
  if (run.files.WatchLineEnds(control::kListingChannel)) {
    run.files.StartCopyUnchanged(control::kListingChannel, control::kBackupChannel);
  }
  return true;
}

void FinishBackup(Run& run, const std::string& listing_name) {
  if (const control::StepResult copied = CopyListing(run, listing_name); copied.failed()) {
    ReportBackupFailed(run, listing_name, copied);
  }
}

}  // namespace kelvo::run
