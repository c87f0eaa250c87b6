#include "platform/late_closes_posix.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>

namespace kelvo::platform {

struct LateCloses::Queue {
  static constexpr std::size_t kThreads = 4;
  static constexpr std::size_t kWaiting = 16;

  std::mutex mutex;
  std::condition_variable handed;  // a descriptor waits, or the threads are to end
  std::condition_variable ended;   // the last thread has ended
  std::array<int, kWaiting> waiting{};
  std::size_t first = 0, count = 0;  // the waiting descriptors, oldest first
  std::size_t threads = 0;           // threads started and not yet ended
  std::size_t idle = 0;              // threads waiting for a descriptor
  bool ending = false;
};

void LateCloses::Work(const std::shared_ptr<Queue>& queue) {
  std::unique_lock<std::mutex> lock(queue->mutex);
  while (true) {
    ++queue->idle;
    queue->handed.wait(lock, [&queue] { return queue->count > 0 || queue->ending; });
    --queue->idle;
    if (queue->count == 0) break;  // ending, and nothing left to close
    const int fd = queue->waiting[queue->first];
    queue->first = (queue->first + 1) % queue->waiting.size();
    --queue->count;
    lock.unlock();
    // Whatever the close says, the descriptor is gone; the file was replaced already.
    ::close(fd);
    lock.lock();
  }
  if (--queue->threads == 0) queue->ended.notify_all();
}

LateCloses::LateCloses() : queue_(std::make_shared<Queue>()) {}

LateCloses::~LateCloses() {
  std::unique_lock<std::mutex> lock(queue_->mutex);
  queue_->ending = true;
  queue_->handed.notify_all();
  queue_->ended.wait(lock, [this] { return queue_->threads == 0; });
}

void LateCloses::Close(int fd) {
  if (fd < 0) return;
  Queue& queue = *queue_;
  std::unique_lock<std::mutex> lock(queue.mutex);
  if (queue.idle <= queue.count && queue.threads < Queue::kThreads) {
    // The thread starts with every signal blocked, so that they all reach the run's own.
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      std::thread([queue = queue_] { Work(queue); }).detach();
      ++queue.threads;
    } catch (const std::system_error&) {
      // No more threads: those there are do the closing, or this one does it here.
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  if (queue.threads == 0 || queue.count == queue.waiting.size()) {
    lock.unlock();
    ::close(fd);
    return;
  }
  queue.waiting[(queue.first + queue.count) % queue.waiting.size()] = fd;
  ++queue.count;
  lock.unlock();
  queue.handed.notify_one();
}

}  // namespace kelvo::platform
