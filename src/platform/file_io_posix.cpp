/*
 * Wraps the system calls on descriptors and turns their failures into Kelvo's error numbers. Calls
 * that a signal can interrupt are repeated, and locks are asked for without waiting, so a conflict
 * comes back at once as 70. Both lock functions try flock first and the range lock second, since a
 * holder of one kind need not be visible to the other.
 */
#include "platform/file_io_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kelvo::platform {
namespace {

#ifdef F_OFD_SETLK
// These locks belong to the open file description, not the process, so closing another descriptor
// of the same file leaves them in place.
constexpr int kSetRangeLock = F_OFD_SETLK;
constexpr int kGetRangeLock = F_OFD_GETLK;
#else
// The fallback locks belong to the process: closing any of its descriptors for the file drops
// them.
constexpr int kSetRangeLock = F_SETLK;
constexpr int kGetRangeLock = F_GETLK;
#endif

// True for the failures that mean the file system keeps no locks; we then go on unlocked.
bool LocksUnsupported(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL ||
         error == ENOSYS;
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

int Descriptor::Reset() {
  // Ownership is given up before the close, so a second Reset() returns 0 and cannot close a
  // number that has since been reused.
  const int fd = Release();
  if (fd < 0) return 0;
  // After EINTR the descriptor is gone on Linux all the same; only real failures count.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

int OpenRetrying(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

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

ErrorNumber ErrorFor(int error, const ResolvedName& name) {
  if (error != ENOENT) return FromErrno(error);
  struct stat info;
  // With the folder there, a missing file is 53; without it, 76.
  const bool dir_there = ::stat(name.dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return dir_there ? kFileNotFound : kPathNotFound;
}

ErrorNumber TakeLock(int fd, bool exclusive, bool ranges) {
  int result;
  do {
    result = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno == EWOULDBLOCK) return kLocked;
  if (result != 0 && !LocksUnsupported(errno)) return FromErrno(errno);
  if (!ranges) return kNoError;
  // Zero start and length, counted from SEEK_SET, cover the whole file however far it grows.
  struct flock range = {};
  range.l_type = exclusive ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;
  do {
    result = ::fcntl(fd, kSetRangeLock, &range);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && (errno == EAGAIN || errno == EACCES)) return kLocked;
  if (result != 0 && !LocksUnsupported(errno)) return FromErrno(errno);
  return kNoError;
}

ErrorNumber CheckUnlocked(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno == EWOULDBLOCK) return kLocked;
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  // The query takes no lock: it overwrites l_type with F_UNLCK when a write lock would have
  // fitted, and otherwise describes the lock in the way.
  if (::fcntl(fd, kGetRangeLock, &range) == 0 && range.l_type != F_UNLCK) return kLocked;
  return kNoError;
}

void OpenFileSet::Remove(FileId id) {
  const auto found = std::find(ids_.begin(), ids_.end(), id);
  // Erases one entry only, so an id added twice is still contained.
  if (found != ids_.end()) ids_.erase(found);
}

bool OpenFileSet::Contains(FileId id) const {
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

}  // namespace kelvo::platform
