/*
 * Backs up the open listing and writes the header file of the current directory, both through the
 * run's shared channels. The backup reads the listing channel to its end, so it has to open the
 * listing again before the count can use it. The header file carries the directory's counts and
 * description, so it is written after the counting. Failures are picked up with TakeFailure() and
 * shown on the screen.
 */
#include "listing/header_file.h"

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "control/finish.h"
#include "output/header_box.h"
#include "platform/clock.h"

namespace kelvo::listing {
namespace {

constexpr std::size_t kHeaderTextLimit = 80;

// Copies channel 4 to `backup_name` on channel 3; false when a step of the copy failed.
bool CopyListing(control::Run& run, const std::string& backup_name) {
  control::Channels& files = run.files;
  files.Create(control::kBackupChannel, backup_name);
  if (files.TakeFailure()) return false;
  bool copied = true;
  while (copied && !files.AtEnd(control::kListingChannel)) {
    files.CopyLine(control::kListingChannel, control::kBackupChannel);
    if (files.TakeFailure()) copied = false;
  }
  files.Close(control::kBackupChannel);
  // TakeFailure() stands first so that the close is checked even when a line failed to copy; the
  // other order would skip the call.
  return !files.TakeFailure() && copied;
}

}  // namespace

bool BackupListing(control::Run& run) {
  control::Channels& files = run.files;
  const std::string& listing_name = run.dir.listing_name;
  run.screen.SetColours(4, 7);
  console::ShowStatus(run.screen, "                         Backing Up: " + listing_name);
  const std::string backup_name = listing_name + ".BAK";
  // A failed backup is said at once, so no operator believes in a copy that is not there;
  // the count still reads the whole listing.
  if (!CopyListing(run, backup_name)) {
    console::ShowOnErrorLine(
        run.screen, "** ERR: FILE " + backup_name + " ON BACKUP " + files.error_number_text());
  }
  files.Close(control::kListingChannel);
  // The result is dropped here so that the check after OpenRead() speaks of that open alone.
  files.TakeFailure();  // the listing was only read: nothing of it is lost
  files.OpenRead(control::kListingChannel, listing_name);
  if (files.TakeFailure()) {
    console::ShowOnErrorLine(
        run.screen, "** ERR: FILE " + listing_name + " ON OPEN!  ERR:" + files.error_number_text());
    // ProcessDirectory() then skips the count, so the directory's files and bytes stay at the 0 it
    // set before.
    return false;
  }
  return true;
}

// Nothing is put between work_dir and "KLV", so work_dir must bring its own closing separator.
std::string HeaderFileName(const control::Run& run) {
  return run.work_dir + "KLV" + run.conference_code + "." + run.dir.dir_number_text;
}

void WriteHeaderFile(control::Run& run) {
  control::Channels& files = run.files;
  const std::string name = HeaderFileName(run);
  files.Create(control::kHeaderChannel, name);
  // Counted before the check, so a header file that could not be created is included.
  ++run.dirs_updated;
  if (files.TakeFailure()) {
    console::ShowOnErrorLine(
        run.screen, "** ERR: FILE " + name + " ON OPEN!  ERR:" + files.error_number_text());
    control::FinishRun(run);
  }
  run.screen.SetColours(0, 7);
  console::ShowStatus(run.screen, "                      Writing: " + name);
  output::HeaderValues values;
  values.header_text = run.header_text;
  values.bbs_name = run.bbs_name;
  values.dir_number = run.dir.dir_number;
  values.description = run.dir.dir_description;
  values.files = run.counters.dir_files;
  values.bytes = run.counters.dir_bytes;
  files.Write(control::kHeaderChannel,
              output::HeaderFileContent(run.colours, values, run.clock.Now()));
  files.Close(control::kHeaderChannel);
  // Unlike a failed create, a failed close is only reported and the run goes on.
  if (files.TakeFailure()) {
    console::ShowOnErrorLine(run.screen,
                             "** ERR: FILE " + name + " ON CLOSE " + files.error_number_text());
  }
}

// The first two characters are dropped unread, and a line with nothing after them gives an empty
// text.
std::string HeaderTextFromLine(std::string_view line) {
  if (line.size() <= 2) return {};
  const std::string_view text = line.substr(2);
  std::string result;
  const std::size_t clear = text.find("@CLS@");
  if (clear == std::string_view::npos) {
    result = std::string(text.substr(0, kHeaderTextLimit));
  } else {
    result = std::string(text.substr(0, clear)) + "@X00@X07@CLS@@XFF" +
             std::string(text.substr(clear + 5, kHeaderTextLimit));
  }
  // The marker grows from 5 to 17 characters and the text before it is not limited, so the joined
  // text is cut again. With 10 characters before the marker and 80 after it, 107 become 80 and 53
  // of the last part remain.
  if (result.size() > kHeaderTextLimit) result.resize(kHeaderTextLimit);
  return result;
}

void SetHeaderText(control::Run& run, std::string_view line) {
  run.header_text = HeaderTextFromLine(line);
}

}  // namespace kelvo::listing
