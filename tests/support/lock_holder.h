#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace kelvo::testing {

/// The kinds of advisory lock another process can hold on a file.
enum class LockKind {
  kFlockShared,     ///< flock(2) LOCK_SH, as `flock -s` takes.
  kFlockExclusive,  ///< flock(2) LOCK_EX, as `flock -x` takes.
  kRangeRead,       ///< fcntl(2) F_SETLK read lock on the first byte.
  kRangeWrite,      ///< fcntl(2) F_SETLK write lock on the first byte.
};

namespace lock_detail {

// Runs in a forked child: only async-signal-safe calls. True when the lock was granted.
inline bool LockInChild(const char* path, LockKind kind) {
  const int fd = ::open(path, O_RDWR);
  if (fd < 0) return false;
  if (kind == LockKind::kFlockShared || kind == LockKind::kFlockExclusive) {
    return ::flock(fd, (kind == LockKind::kFlockShared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
  }
  struct flock range = {};
  range.l_type = kind == LockKind::kRangeRead ? F_RDLCK : F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_len = 1;
  return ::fcntl(fd, F_SETLK, &range) == 0;
}

}  // namespace lock_detail

/// Another process holding a lock on a file from construction until Release() or the
/// end of the scope. `held()` is false if the lock could not be taken.
class LockHolder {
 public:
  /// Forks a child that takes the lock and reports back before this returns.
  LockHolder(const std::string& path, LockKind kind) {
    int ready[2];
    int release[2];
    // Close-on-exec: a program the test starts must not keep the lock from being released.
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const char answer = lock_detail::LockInChild(path.c_str(), kind) ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      char ignored;
      (void)!::read(release[0], &ignored, 1);  // returns at EOF, when the parent lets go
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    held_ = child_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() { Release(); }

  /// True while the other process holds the lock.
  bool held() const { return held_; }
  /// Makes the other process drop the lock and waits until it has gone.
  void Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
    held_ = false;
  }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

/// True when another process can take a lock of `kind` on `path` right now.
inline bool OtherProcessCanLock(const std::string& path, LockKind kind) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(lock_detail::LockInChild(path.c_str(), kind) ? 0 : 1);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kelvo::testing
