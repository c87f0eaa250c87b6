#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/file_system.h"
#include "platform/name_resolver_posix.h"

namespace kelvo::platform {
namespace {

#ifdef F_OFD_SETLK
constexpr int kSetRangeLock = F_OFD_SETLK;
constexpr int kGetRangeLock = F_OFD_GETLK;
#else
constexpr int kSetRangeLock = F_SETLK;
constexpr int kGetRangeLock = F_GETLK;
#endif

// A system error number as Kelvo's; ENOENT needs the name and goes through ErrorFor().
ErrorNumber FromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return kAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return kBadFileName;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case EXDEV:
      return kRenameAcrossDisks;
    case ENOTDIR:
      return kPathNotFound;
    default:
      return kDeviceIoError;
  }
}

// ENOENT is "file not found" when the directory is there, else "path not found".
ErrorNumber ErrorFor(int error, const ResolvedName& name) {
  if (error != ENOENT) return FromErrno(error);
  struct stat info;
  const bool dir_there = ::stat(name.dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return dir_there ? kFileNotFound : kPathNotFound;
}

// True for the failures that mean the file system keeps no locks; we then go on unlocked.
bool LocksUnsupported(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL ||
         error == ENOSYS;
}

// Owns a file descriptor until it is released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Takes both an flock and a whole-file range lock, so that a holder of either kind
// conflicts. Exclusive needs `fd` open for writing, shared for reading.
ErrorNumber TakeLock(int fd, bool exclusive) {
  int result;
  do {
    result = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno == EWOULDBLOCK) return kLocked;
  if (result != 0 && !LocksUnsupported(errno)) return FromErrno(errno);
  struct flock range = {};
  range.l_type = exclusive ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;
  do {
    result = ::fcntl(fd, kSetRangeLock, &range);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && (errno == EAGAIN || errno == EACCES)) return kLocked;
  if (result != 0 && !LocksUnsupported(errno)) return FromErrno(errno);
  return 0;
}

// Checks that no other holder has any lock on the file open as `fd` (open for any
// access), keeping an exclusive flock on it until `fd` is closed.
ErrorNumber CheckUnlocked(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno == EWOULDBLOCK) return kLocked;
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  if (::fcntl(fd, kGetRangeLock, &range) == 0 && range.l_type != F_UNLCK) return kLocked;
  return 0;
}

// Opens a file only to look at it (lock check, fsync); never blocks on a FIFO.
// A FIFO or socket: opening one would wait for a peer, and a run must never hang.
bool IsPipe(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

int OpenToInspect(const std::string& path) { return OpenRetrying(path, O_RDONLY | O_NONBLOCK); }

void SyncDirectory(const std::string& dir) {
  Descriptor fd(OpenRetrying(dir, O_RDONLY | O_DIRECTORY));
  // Best effort: the rename has happened, so a failure here must not report it undone.
  if (fd.ok()) ::fsync(fd.get());
}

class PosixFile final : public RawFile {
 public:
  // `stale_size` bytes of an earlier file of the same name are still there, to be cut
  // off behind what is written when the file is closed.
  explicit PosixFile(int fd, off_t stale_size = 0) : fd_(fd), stale_size_(stale_size) {}
  ~PosixFile() override { Close(); }

  ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    *got = 0;
    const std::size_t wanted = std::min<std::size_t>(capacity, SSIZE_MAX);
    while (true) {
      const ssize_t count = ::read(fd_, buffer, wanted);
      if (count >= 0) {
        *got = static_cast<std::size_t>(count);
        return 0;
      }
      if (errno != EINTR) return FromErrno(errno);
    }
  }

  ErrorNumber Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t count = ::write(fd_, data, std::min<std::size_t>(size, SSIZE_MAX));
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return FromErrno(errno);
      if (count == 0) return kDeviceIoError;
      data += count;
      size -= static_cast<std::size_t>(count);
      written_ += count;
    }
    return 0;
  }

  ErrorNumber Close() override {
    const int fd = std::exchange(fd_, -1);
    if (fd < 0) return 0;
    ErrorNumber error = 0;
    if (stale_size_ > written_ && ::ftruncate(fd, written_) != 0) error = FromErrno(errno);
    // After EINTR the descriptor is gone on Linux all the same; only real failures count.
    if (::close(fd) != 0 && errno != EINTR && error == 0) error = FromErrno(errno);
    return error;
  }

 private:
  int fd_;
  off_t stale_size_ = 0;
  off_t written_ = 0;
};

class PosixFileSystem final : public FileSystem {
 public:
  ErrorNumber OpenRead(const std::string& name, std::unique_ptr<RawFile>* file) override;
  ErrorNumber Create(const std::string& name, std::unique_ptr<RawFile>* file) override;
  ErrorNumber Delete(const std::string& name) override;
  ErrorNumber Rename(const std::string& from, const std::string& to) override;

 private:
  // Renames a checked and flushed `source` over `target` and makes the rename durable.
  ErrorNumber Move(const ResolvedName& source, const ResolvedName& target);

  NameResolver resolver_;
};

ErrorNumber PosixFileSystem::OpenRead(const std::string& name, std::unique_ptr<RawFile>* file) {
  ResolvedName target;
  if (ErrorNumber error = resolver_.Resolve(name, &target)) return error;
  if (IsPipe(target.path)) return kAccessError;
  Descriptor fd(OpenRetrying(target.path, O_RDONLY));
  if (!fd.ok()) return ErrorFor(errno, target);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return FromErrno(errno);
  // Linux opens a directory for reading without complaint; DOS does not.
  if (S_ISDIR(info.st_mode)) return kAccessError;
  if (ErrorNumber error = TakeLock(fd.get(), /*exclusive=*/false)) return error;
  *file = std::make_unique<PosixFile>(fd.Release());
  return 0;
}

ErrorNumber PosixFileSystem::Create(const std::string& name, std::unique_ptr<RawFile>* file) {
  ResolvedName target;
  if (ErrorNumber error = resolver_.Resolve(name, &target)) return error;
  if (IsPipe(target.path)) return kAccessError;
  const DirStamp before = target.found ? DirStamp{} : resolver_.BeforeChange(target.dir);
  // No O_TRUNC: an existing file is emptied only once its exclusive lock is ours.
  Descriptor fd(OpenRetrying(target.path, O_WRONLY | O_CREAT, 0666));
  if (!fd.ok()) return ErrorFor(errno, target);
  if (!target.found) resolver_.NoteChange(before, target.dir, {}, target.entry);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return FromErrno(errno);
  if (S_ISDIR(info.st_mode)) return kAccessError;
  if (ErrorNumber error = TakeLock(fd.get(), /*exclusive=*/true)) return error;
  // The earlier content is cut off at the close, behind the new: emptying a file before
  // writing it makes some file systems flush it to disk at the close, a hundred times
  // slower for the thousands of small header files of a board.
  const off_t stale_size = S_ISREG(info.st_mode) ? info.st_size : 0;
  *file = std::make_unique<PosixFile>(fd.Release(), stale_size);
  return 0;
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

}  // namespace

std::unique_ptr<FileSystem> FileSystem::Create() { return std::make_unique<PosixFileSystem>(); }

}  // namespace kelvo::platform
