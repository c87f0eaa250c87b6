/*
 * Turns a DOS-form name into a host path by trying it as written first and searching directories
 * without regard to case only when that fails. Resolve() checks the written path with one lstat;
 * on a miss, ResolveDirectory() settles the directory part and FindEntry() the last component,
 * both falling back on the index that CurrentIndex() keeps per device and inode. BeforeChange()
 * and NoteChange() go around a change to a directory, in that order, and carry its index over to
 * the new timestamps without another scan.
 */
#include "platform/name_resolver_posix.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace kelvo::platform {
namespace {

// Only A to Z are changed, so the bytes of accented or multi-byte characters stay as they are and
// the locale plays no part.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// An invalid stamp equals nothing, not even another invalid one, so a fresh or half-built index
// never passes as current.
bool SameStamp(const DirStamp& a, const DirStamp& b) {
  return a.valid && b.valid && a.device == b.device && a.inode == b.inode &&
         SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string OsDir(const std::string& dir) { return dir.empty() ? std::string(".") : dir; }

// The DOS form made host form: "\" to "/", drive and trailing blanks dropped.
std::string Normalize(const std::string& dos_name) {
  std::string name = dos_name;
  std::replace(name.begin(), name.end(), '\\', '/');
  // Only a letter before the colon counts as a drive: "C:\DATA\X" becomes "/DATA/X", and "C:X"
  // becomes the relative "X".
  const bool has_drive = name.size() >= 2 && name[1] == ':' &&
                         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (has_drive) name.erase(0, 2);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Keeps the list sorted and free of duplicates; FindEntry() relies on the order when it takes the
// front name.
void AddName(std::vector<std::string>& names, std::string_view name) {
  auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at == names.end() || *at != name) names.insert(at, std::string(name));
}

void RemoveName(std::vector<std::string>& names, std::string_view name) {
  auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at != names.end() && *at == name) names.erase(at);
}

}  // namespace

std::string JoinPath(const std::string& dir, std::string_view entry) {
  if (dir.empty()) return std::string(entry);
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += entry;
  return path;
}

namespace {

// The host form of `dos_name` split into its directory part ("" for none) and its last
// component; 64 for an empty name or one holding a NUL.
ErrorNumber SplitName(const std::string& dos_name, std::string* dir, std::string* entry) {
  const std::string name = Normalize(dos_name);
  // A NUL would cut the path short once it is passed on as a C string.
  if (name.empty() || name.find('\0') != std::string::npos) return kBadFileName;
  const std::size_t slash = name.rfind('/');
  dir->clear();
  *entry = name;
  // "A/B" gives "A" and "B", "/B" gives "/" and "B", and "A/" leaves the entry empty.
  if (slash != std::string::npos) {
    *dir = slash == 0 ? std::string("/") : name.substr(0, slash);
    *entry = name.substr(slash + 1);
  }
  return 0;
}

}  // namespace

ErrorNumber NameResolver::AsWritten(const std::string& dos_name, ResolvedName* out) const {
  std::string dir;
  if (ErrorNumber error = SplitName(dos_name, &dir, &out->entry)) return error;
  out->path = JoinPath(dir, out->entry);
  out->dir = OsDir(dir);
  out->found = true;
  return 0;
}

ErrorNumber NameResolver::Resolve(const std::string& dos_name, ResolvedName* out) {
  std::string dir_text;
  std::string entry;
  if (ErrorNumber error = SplitName(dos_name, &dir_text, &entry)) return error;
  out->found = false;
  out->looked = false;
  // Nearly every name is there as written: one look tells, and tells what is there.
  if (!entry.empty() && entry != "." && entry != "..") {
    const std::string path = JoinPath(dir_text, entry);
    // lstat does not follow a link, so a link whose target is missing still counts as found.
    if (::lstat(path.c_str(), &out->info) == 0) {
      out->found = out->looked = true;
      out->path = path;
      out->dir = OsDir(dir_text);
      out->entry = entry;
      return 0;
    }
  }
  const std::string dir = ResolveDirectory(dir_text);
  // An empty entry, from a name ending in a slash, stays not found and only the directory part is
  // resolved.
  if (!entry.empty()) {
    std::string real;
    out->found = FindEntry(dir, entry, &real);
    if (out->found) entry = real;
  }
  out->path = JoinPath(dir, entry);
  out->dir = OsDir(dir);
  out->entry = entry;
  return 0;
}

std::string NameResolver::ResolveDirectory(const std::string& text) {
  // A directory that exists as spelled needs no walk through its components.
  if (text.empty() || IsDirectory(text)) return text;
  std::string resolved = text[0] == '/' ? "/" : "";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    // Doubled or leading slashes give empty parts, which are skipped.
    if (!part.empty()) {
      std::string real;
      // Nothing of that name: the rest stays as written and the OS reports the failure.
      if (!FindEntry(resolved, part, &real)) return JoinPath(resolved, text.substr(start));
      resolved = JoinPath(resolved, real);
    }
    start = end + 1;
  }
  return resolved;
}

bool NameResolver::FindEntry(const std::string& dir, const std::string& part, std::string* found) {
  if (part == "." || part == "..") {
    *found = part;
    return true;
  }
  struct stat info;
  if (::lstat(JoinPath(dir, part).c_str(), &info) == 0) {
    *found = part;
    return true;
  }
  // Only a missing entry is worth a search by index; other errors, such as a refused access, end
  // the lookup.
  if (errno != ENOENT) return false;
  const Index* index = CurrentIndex(dir);
  if (!index) return false;
  const auto match = index->names.find(LowerAscii(part));
  // RemoveName() can leave a key with an empty list, so the list is checked before its front is
  // read.
  if (match == index->names.end() || match->second.empty()) return false;
  *found = match->second.front();
  return true;
}

DirStamp NameResolver::Stamp(const std::string& dir) const {
  DirStamp stamp;
  struct stat info;
  if (::stat(OsDir(dir).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return stamp;
  stamp.valid = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.modified = info.st_mtim;
  stamp.changed = info.st_ctim;
  return stamp;
}

const NameResolver::Index* NameResolver::CurrentIndex(const std::string& dir) {
  const DirStamp stamp = Stamp(dir);
  if (!stamp.valid) return nullptr;
  // A first use creates an entry here with an invalid stamp, which forces the scan below.
  Index& index = indexes_[{stamp.device, stamp.inode}];
  if (SameStamp(index.stamp, stamp)) return &index;
  index.names.clear();
  // Invalidated before the scan, so that a failed opendir leaves an index that the next call tries
  // to build again.
  index.stamp = DirStamp{};
  DIR* stream = ::opendir(OsDir(dir).c_str());
  if (!stream) return nullptr;
  indexed_dirs_.insert(OsDir(dir));
  while (const dirent* item = ::readdir(stream)) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    AddName(index.names[LowerAscii(name)], name);
  }
  ::closedir(stream);
  // This is the stamp taken before the scan: a change made meanwhile gives the directory newer
  // times, and the next call rebuilds.
  index.stamp = stamp;
  return &index;
}

DirStamp NameResolver::BeforeChange(const std::string& dir) const {
  return indexed_dirs_.count(dir) == 0 ? DirStamp{} : Stamp(dir);
}

void NameResolver::NoteChange(const DirStamp& before, const std::string& dir,
                              std::string_view removed, std::string_view added) {
  if (!before.valid) return;
  const auto found = indexes_.find({before.device, before.inode});
  if (found == indexes_.end()) return;
  Index& index = found->second;
  // An index already stale before our change has missed something else; giving it the new stamp
  // would hide that.
  if (!SameStamp(index.stamp, before)) return;
  const DirStamp after = Stamp(dir);
  if (!after.valid || after.device != before.device || after.inode != before.inode) return;
  // Removal comes first: if both names are "A.TXT", the entry is taken out and put back, while the
  // other order would lose it.
  if (!removed.empty()) {
    auto names = index.names.find(LowerAscii(removed));
    if (names != index.names.end()) RemoveName(names->second, removed);
  }
  if (!added.empty()) AddName(index.names[LowerAscii(added)], added);
  index.stamp = after;
}

}  // namespace kelvo::platform
