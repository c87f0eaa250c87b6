/*
 * Counts a listing with the help of the sizes of the files in its folder. Each folder is read at
 * most once with success or failure remembered in run.folders, so listings that share a folder
 * share the result. The lines themselves come from the listing channel, not from the name, which
 * serves to find the folder and to word the log. Files that gave no size are collected during the
 * count and logged after it.
 */
#include "run/sizes_from_disk.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "console/display.h"
#include "listing/disk_sizes.h"
#include "listing/file_line.h"
#include "output/log_lines.h"
#include "platform/error_meaning.h"
#include "run/checked.h"
#include "text/upper_case.h"

namespace kelvo::run {
namespace {

// The folder of `listing_name`, read now if no listing in it was counted before; nullptr
// when it cannot be read, which is logged once.
const listing::FolderSizes* FolderOf(Run& run, const std::string& listing_name) {
  const std::string key = FolderKey(listing_name);
  auto found = run.folders.find(key);
  if (found == run.folders.end()) {
    std::vector<platform::FolderEntry> entries;
    std::optional<listing::FolderSizes> sizes;
    // Checked can throw RunStopped; nothing is stored for the folder then.
    if (const platform::ErrorNumber error =
            Checked(run, run.files.ReadFolderOf(listing_name, &entries)).error) {
      run.display.Log(listing_name + ": its folder cannot be read, " +
                      std::string(platform::ErrorMeaning(error)) + " (" + std::to_string(error) +
                      "): the files it names count 0 bytes");
    } else {
      sizes.emplace(std::move(entries));
    }
    // A failed read is stored too, as an empty optional, which keeps the next listing of this
    // folder from reading and logging again.
    found = run.folders.emplace(key, std::move(sizes)).first;
  }
  // The pointer leads into the map's own entry; std::map does not move entries when others are
  // added, so it stays valid.
  return found->second ? &*found->second : nullptr;
}

void LogMissing(Run& run, const std::string& listing_name, const listing::MissingFiles& missing) {
  for (const listing::MissingFiles::Named& file : missing.named) {
    run.display.Log(output::LogFileLine(listing_name, file.line, MissingFileText(file)));
  }
  // Only the files in named get a line each; the rest are summed up in one, such as "3 more lines
  // name a file not in the listing's folder".
  if (missing.more_lines > 0) {
    run.display.Log(listing_name + ": " +
                    output::CountOf(static_cast<double>(missing.more_lines), "more line names",
                                    "more lines name") +
                    " a file not in the listing's folder");
  }
}

}  // namespace

std::string FolderKey(std::string_view listing_name) {
  // The key keeps the last separator: "lists/dir1.lst" gives "LISTS\" and "A:DIR1" gives "A:". A
  // name without one gives an empty key, shared by all such names.
  const std::size_t end = listing_name.find_last_of("\\/:");
  std::string key = text::UpperCase(
      end == std::string_view::npos ? std::string_view() : listing_name.substr(0, end + 1));
  std::replace(key.begin(), key.end(), '/', '\\');
  return key;
}

std::string MissingFileText(const listing::MissingFiles::Named& file) {
  return file.name + (file.there ? " is no regular file" : " is not in the listing's folder") +
         ": counted as 0 bytes";
}

CountedLines CountWithSizesFromDisk(Run& run, const std::string& listing_name, RowCounts& shown) {
  // Stands in for a folder that could not be read, so that count.folder is never null.
  static const listing::FolderSizes kNoFiles;
  const listing::FolderSizes* folder = FolderOf(run, listing_name);
  listing::MissingFiles missing;
  listing::DiskSizedCount count;
  count.sink = &shown;
  count.folder = folder ? folder : &kNoFiles;
  count.missing = &missing;
  CountedLines counted;
  counted.read =
      Checked(run, run.files.ReadLineHeads(control::kListingChannel, listing::kFileLineHead, &count,
                                           [&shown](listing::DiskSizedCount& lines) {
                                             // ShowNoted comes first because it can give shown
                                             // more to keep back, which Flush then makes.
                                             lines.ShowNoted();
                                             shown.Flush();
                                           }));
  // Shows what was noted since the last callback. There is no Flush after it, so shown may still
  // hold shows back for the caller to flush.
  count.ShowNoted();
  counted.counts = {static_cast<double>(count.files), count.bytes};
  counted.searching = count.searching;
  // A folder that cannot be read was logged once for all its listings.
  if (folder) LogMissing(run, listing_name, missing);
  return counted;
}

}  // namespace kelvo::run
