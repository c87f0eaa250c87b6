#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "listing/counters.h"
#include "platform/file_system.h"

namespace kelvo::listing {

/// The entries of one folder by name, looked up as Kelvo matches every DOS-form name:
/// the entry of that name exactly, else the first in byte order whose name matches when
/// the case of A to Z is ignored.
class FolderSizes {
 public:
  /// A folder that holds nothing.
  FolderSizes() = default;
  /// The folder of `entries`, as a folder read gave them.
  explicit FolderSizes(std::vector<platform::FolderEntry> entries);
  /// The entry `name` matches; nullptr for none.
  const platform::FolderEntry* Find(std::string_view name) const;

 private:
  std::vector<platform::FolderEntry> entries_;           // in byte order of their names
  std::unordered_map<std::string, std::size_t> exact_;   // name to entry
  std::unordered_map<std::string, std::size_t> folded_;  // name in lower case to the first
};

/// How a listing line counts when sizes may come from disk.
enum class DiskSizedLine {
  kNoFile,        ///< no file line
  kWrittenSize,   ///< a file line whose size is read from it, as always
  kSizeFromDisk,  ///< a file line that takes the size of the file it names
};

/// What listing line `head` (its first bytes, at least kFileLineHead of them when it is that
/// long) of `length` bytes is when sizes may come from disk. The file lines of IsFileLine()
/// whose size field (columns 13 to 21) holds a number keep it; those whose field holds none,
/// and the lines IsFileLine() turns down only for want of a digit in column 21 (a name and
/// a description, no size), take the size from disk. An empty line names no file: it is a
/// file of size 0 as always.
DiskSizedLine KindOfDiskSizedLine(std::string_view head, std::size_t length);

/// The name a file line gives in columns 1 to 12, blanks removed.
std::string FileLineName(std::string_view head);

/// The files named by a listing's lines that its folder lacks (or holds as no regular
/// file): each of the first kKept names once, with the line that named it first, and how
/// many lines named a missing file past them.
struct MissingFiles {
  static constexpr std::size_t kKept = 50;
  struct Named {
    std::string name;
    std::uint64_t line = 0;
    bool there = false;  ///< in the folder, as no regular file
  };
  std::vector<Named> named;
  std::uint64_t more_lines = 0;

  /// Notes that line `line` names `name`, which the folder does not hold as a regular file
  /// (`there` when it holds it as something else).
  void Note(std::string_view name, std::uint64_t line, bool there);
};

/// Counts one listing's lines when sizes may come from disk: as ListingCount does, the
/// sizes that KindOfDiskSizedLine() sends to disk taken from `folder`, a name it lacks
/// counting 0 and noted in `missing`. The counts are shown after every file line; while
/// they stay within the steady counts that `sink` gave for the show before, a show is
/// only noted, and made by ShowNoted() (after each buffer of lines, and at the end) or
/// before the next show that is not steady.
struct DiskSizedCount {
  std::uint64_t files = 0;
  double bytes = 0;
  bool searching = false;  ///< lines were read since the last file line
  std::uint64_t lines = 0;
  CountSink* sink = nullptr;
  const FolderSizes* folder = nullptr;
  MissingFiles* missing = nullptr;

  /// Counts one line of a listing (its first bytes `head` and its `length`).
  void operator()(std::string_view head, std::size_t length);
  /// Makes the show noted last, if any.
  void ShowNoted();

 private:
  double SizeFromDisk(std::string_view head);

  SteadyCounts steady_ = kNoSteadyCounts;
  bool noted_ = false;
  double noted_files_ = 0, noted_bytes_ = 0;
};

}  // namespace kelvo::listing
