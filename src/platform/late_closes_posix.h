#pragma once

// Internal to the POSIX file layer: closes that are left to threads of their own.

#include <memory>

namespace kelvo::platform {

/// Closes descriptors whose close may wait, on a few threads of its own, so that the waits
/// overlap each other and the run's own work. The last close of a file that was replaced
/// frees its blocks, and where the file system discards freed blocks at once (ext4 mounted
/// with `discard`) it waits for the disk, several times as long as writing a small file
/// took. Whatever is handed over is closed by the time the object is gone. Its threads
/// take no signals, touch nothing but the descriptors they are given, and are detached:
/// a run ended at once by a second signal ends without them.
class LateCloses {
 public:
  LateCloses();
  LateCloses(const LateCloses&) = delete;
  LateCloses& operator=(const LateCloses&) = delete;
  /// Waits until everything handed over is closed and the threads have ended.
  ~LateCloses();

  /// Closes `fd`, which it now owns, on a thread of its own once a few wait, or when the
  /// object goes; here and now when enough closes are waiting already (each holds a
  /// descriptor of the process).
  void Close(int fd);

 private:
  struct Queue;  // what the threads share with this object, kept by each of them
  // A closing thread: closes what is handed over until the queue ends and nothing is left.
  static void Work(const std::shared_ptr<Queue>& queue);

  std::shared_ptr<Queue> queue_;
};

}  // namespace kelvo::platform
