#include "platform/created_file_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>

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

// Opens the file that stands at `path` only to hold it locked against others until it is
// replaced: for writing where allowed, so that range locks conflict too.
ErrorNumber LockStanding(const std::string& path, Descriptor* guard) {
  *guard = Descriptor(OpenRetrying(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK));
  if (guard->ok()) return TakeLock(guard->get(), /*exclusive=*/true);
  if (errno != EACCES && errno != EPERM && errno != EROFS) return kNoError;  // gone meanwhile
  *guard = Descriptor(OpenRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
  return guard->ok() ? CheckUnlocked(guard->get()) : kNoError;
}

// The permissions and owner the new file takes, or false for the defaults.
bool ModeSource(FileLayerState& state, const CreateOptions& options, const struct stat* standing,
                struct stat* source) {
  ResolvedName from;
  if (!options.mode_from.empty() && state.resolver.Resolve(options.mode_from, &from) == 0 &&
      ::stat(from.path.c_str(), source) == 0 && S_ISREG(source->st_mode)) {
    return true;
  }
  if (!standing) return false;
  *source = *standing;
  return true;
}

// Gives the file open as `fd`, which `own` describes, the owner (where allowed) and
// permissions of `source`.
void TakeMode(int fd, const struct stat& own, const struct stat& source) {
  if (own.st_uid != source.st_uid || own.st_gid != source.st_gid) {
    // Only a privileged run may give a file away; a refusal leaves it ours.
    (void)!::fchown(fd, source.st_uid, source.st_gid);
  }
  if ((own.st_mode & 07777) != (source.st_mode & 0777)) ::fchmod(fd, source.st_mode & 0777);
}

// A file being written, under a fresh name that takes the target's name at Close(), or
// in place.
class CreatedFile final : public RawFile {
 public:
  CreatedFile(std::shared_ptr<FileLayerState> state, ResolvedName target, std::string fresh_entry,
              Descriptor fd, FileId id, Descriptor guard, FileId guard_id)
      : state_(std::move(state)),
        target_(std::move(target)),
        fresh_entry_(std::move(fresh_entry)),
        fresh_path_(SiblingPath(target_, fresh_entry_)),
        fd_(std::move(fd)),
        id_(id),
        guard_(std::move(guard)),
        guard_id_(guard_id) {
    state_->open.Add(id_);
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

  ErrorNumber Close() override {
    if (!fd_.ok()) return kNoError;
    ErrorNumber error = failed_;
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
      return kNoError;
    }
    // Nothing at the name, or no exchange on this file system: a plain rename.
#endif
    if (::rename(fresh_path_.c_str(), target_.path.c_str()) != 0) return ErrorFor(errno, target_);
    state_->resolver.NoteChange(before, target_.dir, fresh_entry_, target_.entry);
    return kNoError;
  }

  // Closes the file (removing it unless `keep`) and lets go of the locks.
  ErrorNumber Release(bool keep, ErrorNumber error = kNoError) {
    if (!keep) RemoveIfOurs();
    state_->open.Remove(id_);
    if (guard_.ok()) state_->open.Remove(guard_id_);
    const int close_error = fd_.Reset();
    guard_.Reset();
    if (error == kNoError && close_error != 0) error = FromErrno(close_error);
    return error;
  }

  // The fresh name is removed only while it is still this file.
  void RemoveIfOurs() {
    struct stat info;
    if (::lstat(fresh_path_.c_str(), &info) == 0 && IdOf(info) == id_) {
      RemoveEntry(*state_, target_, fresh_path_, fresh_entry_);
    }
  }

  std::shared_ptr<FileLayerState> state_;
  ResolvedName target_;
  std::string fresh_entry_;
  std::string fresh_path_;
  Descriptor fd_;
  FileId id_;
  Descriptor guard_;  // the file standing at the target's name, held locked until replaced
  FileId guard_id_;
  ErrorNumber failed_ = kNoError;
};

// Makes the fresh file at `path`, exclusively and never through a link, locked, and
// checks that the name is still this file once the lock is ours. Something already at a
// fresh name is the leftover of a killed run, removed first when `leftover_allowed`.
ErrorNumber MakeFresh(FileLayerState& state, const ResolvedName& target, const std::string& path,
                      const std::string& entry, bool leftover_allowed, Descriptor* fd,
                      struct stat* mine) {
  const DirStamp before = state.resolver.BeforeChange(target.dir);
  *fd = Descriptor(OpenRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
  if (!fd->ok() && errno == EEXIST && leftover_allowed) {
    if (ErrorNumber error = RemoveLeftover(state, target, path, entry)) return error;
    return MakeFresh(state, target, path, entry, /*leftover_allowed=*/false, fd, mine);
  }
  // Another run made the same fresh name just now: it is writing this output.
  if (!fd->ok()) return errno == EEXIST ? kLocked : ErrorFor(errno, target);
  state.resolver.NoteChange(before, target.dir, {}, entry);
  struct stat there;
  if (::fstat(fd->get(), mine) != 0) return FromErrno(errno);
  const FileId id = IdOf(*mine);
  ErrorNumber error = TakeLock(fd->get(), /*exclusive=*/true);
  if (error == kNoError && (::lstat(path.c_str(), &there) != 0 || !(IdOf(there) == id))) {
    error = kLocked;
  }
  if (error != kNoError) {
    if (::lstat(path.c_str(), &there) == 0 && IdOf(there) == id) {
      RemoveEntry(state, target, path, entry);
    }
    fd->Reset();
  }
  return error;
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
  struct stat standing;
  bool regular = false;
  bool link = false;
  if (::lstat(target.path.c_str(), &standing) == 0) {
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
  struct stat source;
  const bool take_mode = ModeSource(*state, options, regular ? &standing : nullptr, &source);

  const bool whole = options.whole_when_closed;
  const std::string entry = whole ? FreshEntry(target.entry) : target.entry;
  const std::string path = SiblingPath(target, entry);
  if (!whole && (regular || link)) {
    if (ErrorNumber error = RemoveEntry(*state, target, path, entry)) return error;
    guard.Reset();
  }
  Descriptor fd;
  struct stat own;
  if (ErrorNumber error = MakeFresh(*state, target, path, entry, whole, &fd, &own)) return error;
  if (take_mode) TakeMode(fd.get(), own, source);
  *file = std::make_unique<CreatedFile>(state, target, entry, std::move(fd), IdOf(own),
                                        std::move(guard), guard_id);
  return kNoError;
}

}  // namespace kelvo::platform
