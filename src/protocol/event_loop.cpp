#include "protocol/event_loop.h"

namespace zkv::protocol {

void TEventLoop::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

bool TEventLoop::RunUntil(TClock::time_point deadline, const std::function<bool()>& done) {
  while (!done()) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return done();
      // A full queue must not hold the caller past its deadline: what is
      // left waits for the next run.
      if (TClock::now() >= deadline) return done();
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
  return true;
}

}  // namespace zkv::protocol
