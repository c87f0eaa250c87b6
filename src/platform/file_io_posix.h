#pragma once

// Internal to the POSIX file layer: descriptors, errno mapping, locks, and the set of
// files this process holds open.

#include <sys/stat.h>
#include <sys/types.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/error_number.h"
#include "platform/late_closes_posix.h"
#include "platform/name_resolver_posix.h"

namespace kelvo::platform {

/// Owns a file descriptor until it is released.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  /// Hands the descriptor over; this object owns none afterwards.
  int Release() { return std::exchange(fd_, -1); }
  /// Closes the descriptor; 0 or the errno of a close that failed for real.
  int Reset();

 private:
  int fd_;
};

/// open(2) with close-on-exec and no controlling terminal, retried after EINTR.
int OpenRetrying(const std::string& path, int flags, mode_t mode = 0);

/// A system error number as Kelvo's; ENOENT needs the name and goes through ErrorFor().
ErrorNumber FromErrno(int error);
/// As FromErrno(), but ENOENT is 53 when `name`'s directory is there and 76 when not.
ErrorNumber ErrorFor(int error, const ResolvedName& name);

/// Takes both an flock and a whole-file range lock on `fd`, so that a holder of either
/// kind conflicts (70); the flock alone unless `ranges`. Exclusive needs `fd` open for
/// writing, shared for reading.
ErrorNumber TakeLock(int fd, bool exclusive, bool ranges = true);
/// 70 when another holder has any lock on the file open as `fd` (open for any access);
/// otherwise keeps an exclusive flock on it until `fd` is closed.
ErrorNumber CheckUnlocked(int fd);

/// A file's identity on the host.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};
/// The identity of the file `info` describes.
inline FileId IdOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

/// The files this process holds open through the file layer, so that opening one of them
/// again fails at once (55) instead of waiting for our own lock.
class OpenFileSet {
 public:
  void Add(FileId id) { ids_.push_back(id); }
  /// Forgets one Add() of `id`.
  void Remove(FileId id);
  bool Contains(FileId id) const;

 private:
  std::vector<FileId> ids_;  // a handful at most: one per channel
};

/// What the file layer and the files it hands out share: the name resolver and the set
/// of open files.
struct FileLayerState {
  NameResolver resolver;
  OpenFileSet open;
  /// The folders whose leftover fresh-name files have been looked for.
  std::set<std::string> swept;
  /// Last closes of replaced files, which the run need not wait for.
  LateCloses late_closes;
};

}  // namespace kelvo::platform
