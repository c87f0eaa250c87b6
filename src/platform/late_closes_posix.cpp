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
  // An idle thread is woken for this many at once: every wake costs the run a switch of
  // threads (on one core) and two system calls.
  static constexpr std::size_t kBatch = 8;
  static constexpr std::size_t kWaiting = 32;

  std::mutex mutex;
  std::condition_variable handed;  // a batch waits, or the threads are to end
  std::condition_variable ended;   // the last thread has ended
  std::array<int, kWaiting> waiting{};
  std::size_t first = 0, count = 0;  // the waiting descriptors, oldest first
  std::size_t threads = 0;           // threads started and not yet ended
  std::size_t idle = 0;              // threads waiting for a batch
  bool ending = false;

  // Takes the oldest waiting descriptor off the queue.
  int Take() {
    const int fd = waiting[first];
    first = (first + 1) % kWaiting;
    --count;
    return fd;
  }
};

void LateCloses::Work(const std::shared_ptr<Queue>& queue) {
  std::unique_lock<std::mutex> lock(queue->mutex);
  while (queue->count > 0 || !queue->ending) {
    if (queue->count == 0) {
      ++queue->idle;
      queue->handed.wait(lock, [&queue] { return queue->count >= Queue::kBatch || queue->ending; });
      --queue->idle;
      continue;
    }
    const int fd = queue->Take();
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
  // Left where no thread could be started.
  while (queue_->count > 0) ::close(queue_->Take());
}

void LateCloses::Close(int fd) {
  if (fd < 0) return;
  Queue& queue = *queue_;
  std::unique_lock<std::mutex> lock(queue.mutex);
  if (queue.count == Queue::kWaiting) {
    lock.unlock();
    ::close(fd);
    return;
  }
  queue.waiting[(queue.first + queue.count) % Queue::kWaiting] = fd;
  ++queue.count;
  if (queue.count < Queue::kBatch) return;
  if (queue.idle > 0) {
    lock.unlock();
    queue.handed.notify_one();
    return;
  }
  if (queue.threads == Queue::kThreads) return;  // all of them at work
  // The thread starts with every signal blocked, so that they all reach the run's own.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    std::thread([queue = queue_] { Work(queue); }).detach();
    ++queue.threads;
  } catch (const std::system_error&) {
    // No more threads: those there are do the closing, or the queue is closed at the end.
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace kelvo::platform
