/*
 * Turns the result of one directory line into a header file, in a create, write and close on the
 * header channel. The naming rule is kept apart from the writing, so that ProcessDirectory can ask
 * for the name first and skip the writer when it is empty. The writer does not test for an empty
 * name itself.
 */
#include "run/header_file.h"

#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "listing/header_text.h"
#include "output/header_box.h"
#include "platform/clock.h"
#include "run/checked.h"
#include "run/messages.h"

namespace kelvo::run {
namespace {

output::HeaderValues HeaderValuesOf(const Run& run, const config::DirectoryLine& dir,
                                    const DirectoryResult& result) {
  output::HeaderValues values;
  values.header_text = run.header_text;
  values.bbs_name = run.bbs_name;
  values.dir_number = dir.dir_number;
  // From the result, not from `dir`: a missing listing gets the missing mark here, with zero
  // counts below.
  values.description = result.description;
  values.files = result.counts.files;
  values.bytes = result.counts.bytes;
  return values;
}

}  // namespace

std::string HeaderFileNames::Of(const config::DirectoryLine& dir) const {
  if (none || dir.dir_number == 0) return {};
  return listing::HeaderFileName(work_dir, conference_code, dir.dir_number_text);
}

HeaderFileNames HeaderFileNamesOf(const Run& run) {
  // Positional: the order must stay that of the struct's fields.
  return {run.options.menu_only, run.work_dir, run.conference_code};
}

Next WriteHeaderFile(Run& run, const config::DirectoryLine& dir, const DirectoryResult& result) {
  control::Channels& files = run.files;
  const std::string name = HeaderFileNamesOf(run).Of(dir);
  const control::StepResult created = Checked(run, files.Create(control::kHeaderChannel, name));
  // Counted before the outcome is looked at, so a failed create counts too; the finish summary
  // shows "/M" only while this is zero.
  ++run.dirs_updated;
  if (created.failed()) {
    ReportOnErrorLine(run, "** ERR: FILE " + name + " ON OPEN!  ERR:" + created.error_text());
    return Next::kFinish;
  }
  run.screen.SetColours(0, 7);
  console::ShowProgress(run.screen, "                      Writing: " + name);
  // A failed write shows at the close, which reports the file as incomplete.
  Check(run, files.Write(control::kHeaderChannel,
                         output::HeaderFileContent(run.colours, HeaderValuesOf(run, dir, result),
                                                   run.clock.Now())));
  if (const control::StepResult closed = Checked(run, files.Close(control::kHeaderChannel));
      closed.failed()) {
    // Only reported: unlike a failed create, it still returns kGoOn.
    ReportOnErrorLine(run, "** ERR: FILE " + name + " ON CLOSE " + closed.error_text());
  }
  return Next::kGoOn;
}

}  // namespace kelvo::run
