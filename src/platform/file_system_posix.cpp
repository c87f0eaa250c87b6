#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/created_file_posix.h"
#include "platform/file_io_posix.h"
#include "platform/file_system.h"
#include "platform/name_resolver_posix.h"

namespace kelvo::platform {
namespace {

// Opens a file only to look at it (lock check, fsync): never through a link, and never
// waiting for the peer of a FIFO.
int OpenToInspect(const std::string& path) {
  return OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
}

void SyncDirectory(const std::string& dir) {
  Descriptor fd(OpenRetrying(dir, O_RDONLY | O_DIRECTORY));
  // Best effort: the rename has happened, so a failure here must not report it undone.
  if (fd.ok()) ::fsync(fd.get());
}

FileTime TimeOf(const struct timespec& time) {
  return {static_cast<std::int64_t>(time.tv_sec), static_cast<std::int64_t>(time.tv_nsec)};
}

// The clock the host sets the times of files from.
FileTime FileClockNow() {
  struct timespec now = {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return TimeOf(now);
}

FileStamp StampOf(const struct stat& info, FileTime taken) {
  FileStamp stamp;
  stamp.known = true;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified = TimeOf(info.st_mtim);
  stamp.changed = TimeOf(info.st_ctim);
  stamp.taken = taken;
  return stamp;
}

// A file open for reading.
class ReadFile final : public RawFile {
 public:
  // `info` describes the file as it was opened, just after the time `opened`;
  // `through_link` when its name was a link.
  ReadFile(std::shared_ptr<FileLayerState> state, Descriptor fd, const struct stat& info,
           bool through_link, FileTime opened)
      : state_(std::move(state)),
        fd_(std::move(fd)),
        id_(IdOf(info)),
        size_(info.st_size),
        stamp_(StampOf(info, opened)) {
    state_->open.Add(id_);
    origin_.known = true;
    origin_.through_link = through_link;
    origin_.owner = static_cast<std::uint32_t>(info.st_uid);
    origin_.group = static_cast<std::uint32_t>(info.st_gid);
    origin_.permissions = static_cast<std::uint32_t>(info.st_mode & 0777);
  }
  ~ReadFile() override { Close(); }

  ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    *got = 0;
    // A file is read to the size it had at the open (it is held under a shared lock
    // meanwhile, or read unlocked for counts that its stamp checks), so that its end needs
    // no read of its own. A size of 0 says nothing: some
    // files of the kernel's report 0 and have bytes.
    std::size_t wanted = std::min<std::size_t>(capacity, SSIZE_MAX);
    if (size_ > 0) {
      if (read_ >= size_) return kNoError;
      wanted = static_cast<std::size_t>(std::min<off_t>(size_ - read_, wanted));
    }
    while (true) {
      const ssize_t count = ::read(fd_.get(), buffer, wanted);
      if (count >= 0) {
        *got = static_cast<std::size_t>(count);
        read_ += count;
        return kNoError;
      }
      if (errno != EINTR) return FromErrno(errno);
    }
  }

  ErrorNumber Write(const char*, std::size_t) override { return kBadFileMode; }

  ErrorNumber Rewind() override {
    if (::lseek(fd_.get(), 0, SEEK_SET) != 0) return FromErrno(errno);
    read_ = 0;
    return kNoError;
  }

  FileStamp Stamp() const override { return stamp_; }
  FileOrigin Origin() const override { return origin_; }
  int HostDescriptor() const override { return fd_.get(); }

  ErrorNumber ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity,
                     std::size_t* got) const override {
    *got = 0;
    while (true) {
      const ssize_t count = ::pread(fd_.get(), buffer, std::min<std::size_t>(capacity, SSIZE_MAX),
                                    static_cast<off_t>(offset));
      if (count >= 0) {
        *got = static_cast<std::size_t>(count);
        return kNoError;
      }
      if (errno != EINTR) return FromErrno(errno);
    }
  }
  FileStamp StampNow() const override {
    const FileTime taken = FileClockNow();
    struct stat info;
    if (!fd_.ok() || ::fstat(fd_.get(), &info) != 0) return {};
    return StampOf(info, taken);
  }

  ErrorNumber Close() override {
    if (!fd_.ok()) return kNoError;
    state_->open.Remove(id_);
    const int error = fd_.Reset();
    return error ? FromErrno(error) : kNoError;
  }

 private:
  std::shared_ptr<FileLayerState> state_;
  Descriptor fd_;
  FileId id_;
  off_t size_ = 0;
  off_t read_ = 0;  // bytes read so far
  FileStamp stamp_;
  FileOrigin origin_;
};

class PosixFileSystem final : public FileSystem {
 public:
  ErrorNumber OpenRead(const std::string& name, std::unique_ptr<RawFile>* file) override {
    return Open(name, /*locked=*/true, file);
  }
  ErrorNumber OpenUnlocked(const std::string& name, std::unique_ptr<RawFile>* file) override {
    return Open(name, /*locked=*/false, file);
  }
  ErrorNumber Create(const std::string& name, const CreateOptions& options,
                     std::unique_ptr<RawFile>* file) override;
  ErrorNumber Delete(const std::string& name) override;
  ErrorNumber Rename(const std::string& from, const std::string& to) override;
  ErrorNumber ReadFolderOf(const std::string& name, std::vector<FolderEntry>* entries) override;
  ErrorNumber CheckCreatable(const std::string& name) override;

 private:
  // Opens an existing regular file for reading, under a shared lock when `locked`.
  ErrorNumber Open(const std::string& name, bool locked, std::unique_ptr<RawFile>* file);
  // Renames a checked and flushed `source` over `target` and makes the rename durable.
  ErrorNumber Move(const ResolvedName& source, const ResolvedName& target);

  std::shared_ptr<FileLayerState> state_ = std::make_shared<FileLayerState>();
  NameResolver& resolver_ = state_->resolver;
};

ErrorNumber PosixFileSystem::Open(const std::string& name, bool locked,
                                  std::unique_ptr<RawFile>* file) {
  // Nearly every listing is named as it is on disk: one look at the name tells, and only a
  // name that is not there as written is searched for case by case.
  ResolvedName target;
  if (ErrorNumber error = resolver_.AsWritten(name, &target)) return error;
  struct stat info;
  bool looked = ::lstat(target.path.c_str(), &info) == 0;
  if (!looked) {
    if (ErrorNumber error = resolver_.Resolve(name, &target)) return error;
    looked = ::lstat(target.path.c_str(), &info) == 0;
  }
  // A link is read where it leads, but its file is not one of the folder's own.
  bool through_link = looked && S_ISLNK(info.st_mode);
  if (through_link) looked = ::stat(target.path.c_str(), &info) == 0;
  const FileId named = IdOf(info);
  // Only regular files are read: a device or FIFO could block the run or never end, and
  // opening some devices does something. The check is repeated on what was opened.
  if (looked && !S_ISREG(info.st_mode)) return kAccessError;
  // O_NONBLOCK keeps a FIFO put in the file's place meanwhile from stopping the open; it
  // changes nothing for the regular file that is read (open(2)), so it stays set.
  const FileTime opened = FileClockNow();
  Descriptor fd(OpenRetrying(target.path, O_RDONLY | O_NONBLOCK));
  if (!fd.ok()) return ErrorFor(errno, target);
  if (::fstat(fd.get(), &info) != 0) return FromErrno(errno);
  if (!S_ISREG(info.st_mode)) return kAccessError;
  // The name that was looked at is no longer what was opened: not trusted as the folder's.
  if (!looked || !(IdOf(info) == named)) through_link = true;
  // Our own lock would be waited for in vain.
  if (state_->open.Contains(IdOf(info))) return kFileAlreadyOpen;
  if (locked) {
    if (ErrorNumber error = TakeLock(fd.get(), /*exclusive=*/false)) return error;
  }
  *file = std::make_unique<ReadFile>(state_, std::move(fd), info, through_link, opened);
  return kNoError;
}

ErrorNumber PosixFileSystem::Create(const std::string& name, const CreateOptions& options,
                                    std::unique_ptr<RawFile>* file) {
  ResolvedName target;
  if (ErrorNumber error = resolver_.Resolve(name, &target)) return error;
  return CreateFile(state_, target, options, file);
}

ErrorNumber PosixFileSystem::Delete(const std::string& name) {
  ResolvedName target;
  if (ErrorNumber error = resolver_.Resolve(name, &target)) return error;
  // Held across the unlink, so its exclusive flock keeps others off until the file is gone.
  Descriptor probe(OpenToInspect(target.path));
  if (probe.ok()) {
    if (ErrorNumber error = CheckUnlocked(probe.get())) return error;
  }
  const DirStamp before = resolver_.BeforeChange(target.dir);
  if (::unlink(target.path.c_str()) != 0) return ErrorFor(errno, target);
  resolver_.NoteChange(before, target.dir, target.entry, {});
  return 0;
}

ErrorNumber PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  ResolvedName source;
  ResolvedName target;
  if (ErrorNumber error = resolver_.Resolve(from, &source)) return error;
  if (ErrorNumber error = resolver_.Resolve(to, &target)) return error;
  Descriptor source_fd(OpenToInspect(source.path));
  if (!source_fd.ok()) return ErrorFor(errno, source);
  struct stat source_info;
  if (::fstat(source_fd.get(), &source_info) != 0) return FromErrno(errno);
  if (S_ISDIR(source_info.st_mode)) return kAccessError;
  if (ErrorNumber error = CheckUnlocked(source_fd.get())) return error;
  Descriptor target_fd(OpenToInspect(target.path));
  struct stat target_info;
  bool same_file = false;
  if (target_fd.ok() && ::fstat(target_fd.get(), &target_info) == 0 &&
      !S_ISDIR(target_info.st_mode)) {
    same_file =
        target_info.st_dev == source_info.st_dev && target_info.st_ino == source_info.st_ino;
    if (!same_file) {
      if (ErrorNumber error = CheckUnlocked(target_fd.get())) return error;
    }
  }
  if (::fsync(source_fd.get()) != 0 && errno != EINVAL) return FromErrno(errno);
  // A file renamed onto itself (or onto another of its links) stays where it is.
  if (same_file) return 0;
  return Move(source, target);
}

ErrorNumber PosixFileSystem::CheckCreatable(const std::string& name) {
  ResolvedName target;
  if (ErrorNumber error = resolver_.Resolve(name, &target)) return error;
  struct stat info;
  if (::stat(target.dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return kPathNotFound;
  if (::access(target.dir.c_str(), W_OK | X_OK) != 0) return kLocked;
  if (::stat(target.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return kAccessError;
  return kNoError;
}

ErrorNumber PosixFileSystem::Move(const ResolvedName& source, const ResolvedName& target) {
  const DirStamp source_before = resolver_.BeforeChange(source.dir);
  const DirStamp target_before = resolver_.BeforeChange(target.dir);
  // rename(2) replaces an existing target in one step: there is always a file at `to`.
  if (::rename(source.path.c_str(), target.path.c_str()) != 0) return ErrorFor(errno, target);
  const bool one_dir = source_before.valid && target_before.valid
                           ? source_before.device == target_before.device &&
                                 source_before.inode == target_before.inode
                           : source.dir == target.dir;
  if (one_dir) {
    resolver_.NoteChange(source_before, source.dir, source.entry, target.entry);
  } else {
    resolver_.NoteChange(source_before, source.dir, source.entry, {});
    resolver_.NoteChange(target_before, target.dir, {}, target.entry);
  }
  SyncDirectory(target.dir);
  if (!one_dir) SyncDirectory(source.dir);
  return 0;
}

// What entry `name` of the folder open as `dir` is, never following a link: the type
// the folder read gave where it tells, else a look at the entry itself.
FolderEntry EntryOf(int dir, const char* name, unsigned char type) {
  FolderEntry entry;
  entry.name = name;
  if (type != DT_REG && type != DT_UNKNOWN) return entry;
  struct stat info;
  if (::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
    entry.regular = true;
    entry.size = static_cast<std::uint64_t>(info.st_size);
  }
  return entry;
}

ErrorNumber PosixFileSystem::ReadFolderOf(const std::string& name,
                                          std::vector<FolderEntry>* entries) {
  entries->clear();
  ResolvedName target;
  if (ErrorNumber error = resolver_.Resolve(name, &target)) return error;
  Descriptor fd(OpenRetrying(target.dir, O_RDONLY | O_DIRECTORY));
  if (!fd.ok()) return errno == ENOENT ? kPathNotFound : FromErrno(errno);
  DIR* folder = ::fdopendir(fd.get());
  if (!folder) return FromErrno(errno);
  fd.Release();  // the folder's stream owns it now
  errno = 0;
  while (const dirent* item = ::readdir(folder)) {
    const std::string_view entry = item->d_name;
    if (entry != "." && entry != "..") {
      entries->push_back(EntryOf(::dirfd(folder), item->d_name, item->d_type));
    }
    errno = 0;
  }
  const int error = errno;
  ::closedir(folder);
  if (error != 0) entries->clear();
  return error != 0 ? FromErrno(error) : kNoError;
}

}  // namespace

std::unique_ptr<FileSystem> FileSystem::Create() {
  // A file-size limit (ulimit -f) must fail the write that passes it, with EFBIG, as a full
  // disk does, not kill the run half way with no word of what happened. Once a process: a
  // run makes a file system for each counting thread.
  static const bool ignored = (::signal(SIGXFSZ, SIG_IGN), true);
  (void)ignored;
  return std::make_unique<PosixFileSystem>();
}

}  // namespace kelvo::platform
