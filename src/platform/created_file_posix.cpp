#include "platform/created_file_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace kelvo::platform {
namespace {

constexpr std::string_view kFreshPrefix = ".";
constexpr std::string_view kFreshSuffix = ".kelvo-new";
// The longest name that a folder entry may have on the file systems Kelvo meets.
constexpr std::size_t kLongestEntry = 255;

// A stable 32-bit mark of a name (FNV-1a): the same name gives the same fresh name in
// every run, so that a later run finds a killed run's leftover.
std::uint32_t NameMark(std::string_view name) {
  std::uint32_t mark = 2166136261u;
  for (const char c : name) mark = (mark ^ static_cast<unsigned char>(c)) * 16777619u;
  return mark;
}

// The path of `entry` in the folder of `target`.
std::string SiblingPath(const ResolvedName& target, const std::string& entry) {
  return target.path.substr(0, target.path.size() - target.entry.size()) + entry;
}

// Removes the entry `entry` at `path` from its folder, keeping the name index current.
// A name that is already gone counts as removed.
ErrorNumber RemoveEntry(FileLayerState& state, const ResolvedName& target, const std::string& path,
                        const std::string& entry) {
  const DirStamp before = state.resolver.BeforeChange(target.dir);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return ErrorFor(errno, target);
  state.resolver.NoteChange(before, target.dir, entry, {});
  return kNoError;
}

// Removes a fresh-name file that a killed run left: a link or a file that nobody holds
// locked. One that another process holds is being written by a live run (70).
ErrorNumber RemoveLeftover(FileLayerState& state, const ResolvedName& target,
                           const std::string& path, const std::string& entry) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0)
    return errno == ENOENT ? kNoError : ErrorFor(errno, target);
  if (S_ISREG(info.st_mode)) {
    Descriptor fd(OpenRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (fd.ok()) {
      if (ErrorNumber error = CheckUnlocked(fd.get())) return error;
    }
  } else if (!S_ISLNK(info.st_mode)) {
    return kAccessError;
  }
  return RemoveEntry(state, target, path, entry);
}

// True when the folder entry `entry` is a fresh name (see FreshEntry()); `*target` is the
// entry it stands for, or empty for a long name whose tail was replaced by its mark.
bool IsFreshEntry(std::string_view entry, std::string* target) {
  const std::size_t affixes = kFreshPrefix.size() + kFreshSuffix.size();
  if (entry.size() <= affixes || !entry.starts_with(kFreshPrefix) ||
      !entry.ends_with(kFreshSuffix)) {
    return false;
  }
  target->assign(entry.substr(kFreshPrefix.size(), entry.size() - affixes));
  if (FreshEntry(*target) != entry) target->clear();
  return true;
}

// True when another program holds the file at `path` locked: a live run that replaces it.
bool HeldByAnother(const std::string& path) {
  Descriptor fd(OpenRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
  return fd.ok() && CheckUnlocked(fd.get()) == kLocked;
}

// Removes, once a run and folder, the fresh-name files that killed runs left in the folder
// of `target`, whatever output they were for: all but those of live runs, which hold
// either the fresh file or the file it replaces locked.
void SweepLeftovers(FileLayerState& state, const ResolvedName& target) {
  if (!state.swept.insert(target.dir).second) return;
  DIR* folder = ::opendir(target.dir.c_str());
  if (!folder) return;
  std::vector<std::string> found;
  std::string stands_for;
  while (const dirent* item = ::readdir(folder)) {
    if (IsFreshEntry(item->d_name, &stands_for) &&
        (stands_for.empty() || !HeldByAnother(SiblingPath(target, stands_for)))) {
      found.emplace_back(item->d_name);
    }
  }
  ::closedir(folder);
  for (const std::string& entry : found) {
    (void)RemoveLeftover(state, target, SiblingPath(target, entry), entry);
  }
}

// Opens the file that stands at `path` only to hold it locked against others until it is
// replaced: for writing where allowed, so that range locks conflict too.
ErrorNumber LockStanding(const std::string& path, Descriptor* guard) {
  *guard = Descriptor(OpenRetrying(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK));
  if (guard->ok()) return TakeLock(guard->get(), /*exclusive=*/true);
  if (errno != EACCES && errno != EPERM && errno != EROFS) return kNoError;  // gone meanwhile
  *guard = Descriptor(OpenRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
  return guard->ok() ? CheckUnlocked(guard->get()) : kNoError;
}

// Every file is created readable by its owner only, whatever it becomes: nobody else can
// open it before its content and mode are final.
constexpr mode_t kCreatedMode = 0600;

// The permissions a new file gets by default: those the process's umask leaves of 0666.
// The umask is read once, before any thread of the run could create a file meanwhile.
mode_t DefaultMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// What the owner, group and permissions of a file that `info` describes are.
FileOrigin OriginOf(const struct stat& info) {
  FileOrigin origin;
  origin.known = true;
  origin.owner = static_cast<std::uint32_t>(info.st_uid);
  origin.group = static_cast<std::uint32_t>(info.st_gid);
  origin.permissions = static_cast<std::uint32_t>(info.st_mode & 0777);
  return origin;
}

// The owner and permissions the new file takes (see CreateOptions), or an unknown origin
// for the default permissions. A file named as the source is looked at through a
// descriptor that no link led to.
FileOrigin ModeSource(FileLayerState& state, const CreateOptions& options,
                      const struct stat* standing) {
  if (options.mode_of.known) return options.mode_of;
  ResolvedName from;
  if (!options.mode_from.empty() && state.resolver.Resolve(options.mode_from, &from) == 0) {
    Descriptor source(OpenRetrying(from.path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    struct stat info;
    if (source.ok() && ::fstat(source.get(), &info) == 0 && S_ISREG(info.st_mode)) {
      return OriginOf(info);
    }
  }
  return standing ? OriginOf(*standing) : FileOrigin{};
}

// Gives the file open as `fd`, made by this process with kCreatedMode, the owner (where
// allowed) and permissions of `source`, or the default permissions.
void TakeMode(int fd, const FileOrigin& source) {
  const mode_t mode = source.known ? static_cast<mode_t>(source.permissions) : DefaultMode();
  static const uid_t user = ::geteuid();
  static const gid_t group = ::getegid();
  if (source.known && (source.owner != user || source.group != group)) {
    // Only a privileged run may give a file away; a refusal leaves it ours.
    (void)!::fchown(fd, source.owner, source.group);
  }
  // A file system that keeps no modes (FAT) refuses; the file then stays its owner's only.
  if (mode != kCreatedMode) (void)!::fchmod(fd, mode);
}

// A file being written, under a fresh name that takes the target's name at Close(), or
// in place; it gets its final mode once its content is written.
class CreatedFile final : public RawFile {
 public:
  // `id` is unknown (nullopt) for a fresh file that `guard` keeps others from: nothing
  // names it, so it needs no place among the open files.
  CreatedFile(std::shared_ptr<FileLayerState> state, ResolvedName target, std::string fresh_entry,
              Descriptor fd, std::optional<FileId> id, Descriptor guard, FileId guard_id,
              const FileOrigin& mode)
      : state_(std::move(state)),
        target_(std::move(target)),
        fresh_entry_(std::move(fresh_entry)),
        fresh_path_(SiblingPath(target_, fresh_entry_)),
        fd_(std::move(fd)),
        id_(id),
        guard_(std::move(guard)),
        guard_id_(guard_id),
        mode_(mode) {
    if (id_) state_->open.Add(*id_);
    if (guard_.ok()) state_->open.Add(guard_id_);
  }
  ~CreatedFile() override {
    if (fd_.ok()) Release(/*keep=*/!Replacing());
  }

  ErrorNumber Read(char*, std::size_t, std::size_t* got) override {
    *got = 0;
    return kBadFileMode;
  }

  ErrorNumber Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t count = ::write(fd_.get(), data, std::min<std::size_t>(size, SSIZE_MAX));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return Failed(count < 0 ? FromErrno(errno) : kDeviceIoError);
      data += count;
      size -= static_cast<std::size_t>(count);
    }
    return kNoError;
  }

  ErrorNumber CopyFrom(const RawFile& source, std::uint64_t size) override {
    const int from = source.HostDescriptor();
    if (from < 0) return kBadFileMode;
    off_t offset = 0;
    while (static_cast<std::uint64_t>(offset) < size) {
      const std::size_t wanted = static_cast<std::size_t>(
          std::min<std::uint64_t>(size - static_cast<std::uint64_t>(offset), 1u << 30));
      const ssize_t count = ::copy_file_range(from, &offset, fd_.get(), nullptr, wanted, 0);
      if (count < 0 && errno == EINTR) continue;
      // No copy between these two (another kind of file system, an old kernel): nothing
      // is written yet, so the caller copies the bytes itself.
      if (count < 0 && offset == 0 &&
          (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
           errno == EBADF)) {
        return kBadFileMode;
      }
      if (count < 0) return Failed(FromErrno(errno));
      if (count == 0) return Failed(kDeviceIoError);  // the file shrank under its lock
    }
    return kNoError;
  }

  ErrorNumber Close() override {
    if (!fd_.ok()) return kNoError;
    ErrorNumber error = failed_;
    if (error == kNoError) TakeMode(fd_.get(), mode_);
    if (error == kNoError && Replacing()) error = TakeName();
    return Release(/*keep=*/error == kNoError || !Replacing(), error);
  }

 private:
  bool Replacing() const { return fresh_entry_ != target_.entry; }

  ErrorNumber Failed(ErrorNumber error) {
    if (failed_ == kNoError) failed_ = error;
    return error;
  }

  // Puts the whole file at the target's name in one step: there is always a file there,
  // the earlier one or this. Where the system can, the two are exchanged and the earlier
  // one removed after, as renaming over a file makes some file systems (ext4) write the
  // new one out there and then, five times slower for the many small header files of a
  // board.
  ErrorNumber TakeName() {
    const DirStamp before = state_->resolver.BeforeChange(target_.dir);
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, fresh_path_.c_str(), AT_FDCWD, target_.path.c_str(),
                    RENAME_EXCHANGE) == 0) {
      state_->resolver.NoteChange(before, target_.dir, {}, {});
      RemoveEntry(*state_, target_, fresh_path_, fresh_entry_);  // the earlier file
      replaced_ = true;
      return kNoError;
    }
    // Nothing at the name, or no exchange on this file system: a plain rename.
#endif
    if (::rename(fresh_path_.c_str(), target_.path.c_str()) != 0) return ErrorFor(errno, target_);
    state_->resolver.NoteChange(before, target_.dir, fresh_entry_, target_.entry);
    replaced_ = true;
    return kNoError;
  }

  // Closes the file (removing it unless `keep`) and lets go of the locks.
  ErrorNumber Release(bool keep, ErrorNumber error = kNoError) {
    if (!keep) RemoveIfOurs();
    if (id_) state_->open.Remove(*id_);
    if (guard_.ok()) state_->open.Remove(guard_id_);
    const int close_error = fd_.Reset();
    // The file that stood at the name has none now: its last close, which frees its blocks
    // and may wait for the disk to discard them, is not waited for.
    if (replaced_) {
      state_->late_closes.Close(guard_.Release());
    } else {
      guard_.Reset();
    }
    if (error == kNoError && close_error != 0) error = FromErrno(close_error);
    return error;
  }

  // The fresh name is removed only while it is still this file.
  void RemoveIfOurs() {
    struct stat mine;
    if (!id_ && ::fstat(fd_.get(), &mine) != 0) return;
    const FileId id = id_ ? *id_ : IdOf(mine);
    struct stat info;
    if (::lstat(fresh_path_.c_str(), &info) == 0 && IdOf(info) == id) {
      RemoveEntry(*state_, target_, fresh_path_, fresh_entry_);
    }
  }

  std::shared_ptr<FileLayerState> state_;
  ResolvedName target_;
  std::string fresh_entry_;
  std::string fresh_path_;
  Descriptor fd_;
  std::optional<FileId> id_;
  Descriptor guard_;  // the file standing at the target's name, held locked until replaced
  FileId guard_id_;
  FileOrigin mode_;  // the owner and permissions it takes; unknown for the default
  ErrorNumber failed_ = kNoError;
  bool replaced_ = false;  // the file took the target's name
};

// Makes the fresh file at `path`, exclusively, never through a link and readable by its
// owner only. Something already at a fresh name is the leftover of a killed run, removed
// first when `leftover_allowed`. Unless `guarded` (the file standing at the target's name
// is held locked, so that another run writing the same output waits there and never
// meets this one), the fresh file is locked, and `*id` is set once it is known to be still
// at its name with the lock ours: another run could have removed it as a leftover before.
ErrorNumber MakeFresh(FileLayerState& state, const ResolvedName& target, const std::string& path,
                      const std::string& entry, bool leftover_allowed, bool guarded, Descriptor* fd,
                      std::optional<FileId>* id) {
  const DirStamp before = state.resolver.BeforeChange(target.dir);
  *fd = Descriptor(OpenRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kCreatedMode));
  if (!fd->ok() && errno == EEXIST && leftover_allowed) {
    if (ErrorNumber error = RemoveLeftover(state, target, path, entry)) return error;
    return MakeFresh(state, target, path, entry, /*leftover_allowed=*/false, guarded, fd, id);
  }
  // Another run made the same fresh name just now: it is writing this output.
  if (!fd->ok()) return errno == EEXIST ? kLocked : ErrorFor(errno, target);
  state.resolver.NoteChange(before, target.dir, {}, entry);
  if (guarded) return kNoError;
  // A flock is what another run's look at a leftover meets; a file written in place is
  // locked as any output is.
  ErrorNumber error = TakeLock(fd->get(), /*exclusive=*/true, /*ranges=*/entry == target.entry);
  struct stat mine;
  if (::fstat(fd->get(), &mine) != 0) return FromErrno(errno);
  // Removed meanwhile (its last link gone): whatever is at the name now is not ours.
  if (error == kNoError && mine.st_nlink == 0) {
    fd->Reset();
    return kLocked;
  }
  if (error != kNoError) {
    struct stat there;
    if (::lstat(path.c_str(), &there) == 0 && IdOf(there) == IdOf(mine)) {
      RemoveEntry(state, target, path, entry);
    }
    fd->Reset();
    return error;
  }
  *id = IdOf(mine);
  return kNoError;
}

}  // namespace

std::string FreshEntry(std::string_view entry) {
  std::string fresh;
  fresh.reserve(kLongestEntry);
  fresh.append(kFreshPrefix);
  const std::size_t room = kLongestEntry - kFreshPrefix.size() - kFreshSuffix.size();
  if (entry.size() <= room) {
    fresh.append(entry);
  } else {
    // A name near the longest that a folder takes: its head, and a mark of the whole name
    // so that two such names sharing a head keep fresh names of their own.
    char mark[10];
    std::snprintf(mark, sizeof mark, "~%08x", NameMark(entry));
    fresh.append(entry.substr(0, room - (sizeof mark - 1))).append(mark);
  }
  fresh.append(kFreshSuffix);
  return fresh;
}

ErrorNumber CreateFile(const std::shared_ptr<FileLayerState>& state, const ResolvedName& target,
                       const CreateOptions& options, std::unique_ptr<RawFile>* file) {
  struct stat standing = target.info;
  bool regular = false;
  bool link = false;
  if (target.looked || ::lstat(target.path.c_str(), &standing) == 0) {
    regular = S_ISREG(standing.st_mode);
    link = S_ISLNK(standing.st_mode);
    if (!regular && !link) return kAccessError;  // a folder, FIFO, socket or device
  } else if (errno != ENOENT) {
    return ErrorFor(errno, target);
  }
  if (target.entry.empty()) return kAccessError;
  Descriptor guard;
  FileId guard_id;
  if (regular) {
    if (state->open.Contains(IdOf(standing))) return kFileAlreadyOpen;
    if (ErrorNumber error = LockStanding(target.path, &guard)) return error;
    guard_id = IdOf(standing);
  }
  const FileOrigin mode = ModeSource(*state, options, regular ? &standing : nullptr);

  const bool whole = options.whole_when_closed;
  if (whole) SweepLeftovers(*state, target);
  const std::string entry = whole ? FreshEntry(target.entry) : target.entry;
  const std::string path = SiblingPath(target, entry);
  if (!whole && (regular || link)) {
    if (ErrorNumber error = RemoveEntry(*state, target, path, entry)) return error;
    guard.Reset();
  }
  Descriptor fd;
  std::optional<FileId> id;
  if (ErrorNumber error =
          MakeFresh(*state, target, path, entry, whole, whole && guard.ok(), &fd, &id)) {
    return error;
  }
  *file = std::make_unique<CreatedFile>(state, target, entry, std::move(fd), id, std::move(guard),
                                        guard_id, mode);
  return kNoError;
}

}  // namespace kelvo::platform
