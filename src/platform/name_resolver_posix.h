#pragma once

// Internal to the POSIX file layer: turning DOS-form names into host paths.

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace kelvo::platform {

/// A DOS-form name resolved to a host path.
struct ResolvedName {
  std::string path;     ///< What to hand to the OS.
  std::string dir;      ///< Host path of the directory it is in ("." for the current one).
  std::string entry;    ///< The last component, as found on disk or else as written.
  bool found = false;   ///< True when an entry of that name (in some case) was there.
  bool looked = false;  ///< True when `info` holds the lstat of `path` made while resolving.
  struct stat info {};
};

/// A directory's identity and the change times that tell whether its index is current.
struct DirStamp {
  bool valid = false;   ///< False when the directory could not be examined.
  dev_t device = 0;     ///< Identity, with `inode`.
  ino_t inode = 0;      ///< Identity, with `device`.
  timespec modified{};  ///< st_mtim: changes with every entry added or removed.
  timespec changed{};   ///< st_ctim: guards against a directory's mtime set back by hand.
};

/// Resolves DOS-form names: "\" is "/", a leading drive is dropped, trailing blanks are
/// dropped, and each component is matched exactly, else case-insensitively (ASCII) among
/// its directory's entries, the first in byte order winning when several match. Where
/// nothing matches, the rest of the name stays as written.
///
/// The case-insensitive lookup uses a per-directory index (lower-cased name to real
/// names) kept while the directory's change times stay the same. Our own creates,
/// deletes and renames update the index through NoteChange(), so a run that writes
/// thousands of new names into one directory scans it once. A change made by another
/// program within the same timestamp tick as our last look is seen only after the
/// directory next changes.
class NameResolver {
 public:
  /// Resolves `dos_name`; 64 (bad file name) for an empty name or one holding a NUL.
  ErrorNumber Resolve(const std::string& dos_name, ResolvedName* out);
  /// The name as written, in host form, with no look at the disk: what Resolve() gives
  /// when every component is there as written (`found` is set). 64 as for Resolve().
  ErrorNumber AsWritten(const std::string& dos_name, ResolvedName* out) const;
  /// The stamp of directory `dir` to pass to NoteChange() after changing it (invalid,
  /// and free, while `dir` has no index).
  DirStamp BeforeChange(const std::string& dir) const;
  /// Records that we removed `removed` from and/or added `added` to `dir` (empty means
  /// none), `before` being the directory's stamp taken just before the change. An
  /// index that was already out of date is left to be rebuilt at its next use.
  void NoteChange(const DirStamp& before, const std::string& dir, std::string_view removed,
                  std::string_view added);

 private:
  /// The names of one directory as they were when it had `stamp`.
  struct Index {
    DirStamp stamp;  ///< Invalid while the index is being (or could not be) built.
    /// Lower-cased name to the real names, in byte order.
    std::unordered_map<std::string, std::vector<std::string>> names;
  };

  /// The current stamp of directory `dir`.
  DirStamp Stamp(const std::string& dir) const;
  /// Resolves the directory part of a name, component by component where needed.
  std::string ResolveDirectory(const std::string& text);
  /// Finds `part` in directory `dir` exactly or case-insensitively; false if absent.
  bool FindEntry(const std::string& dir, const std::string& part, std::string* found);
  /// The index of `dir`, rebuilt if it is missing or out of date; null if unreadable.
  const Index* CurrentIndex(const std::string& dir);

  /// Indexes by directory identity, so that any spelling of a directory shares one.
  std::map<std::pair<dev_t, ino_t>, Index> indexes_;
  /// The directories, as spelled, that an index was made for: only their changes are noted.
  std::set<std::string> indexed_dirs_;
};

/// Joins a directory path and an entry name ("" is the current directory).
std::string JoinPath(const std::string& dir, std::string_view entry);

}  // namespace kelvo::platform
