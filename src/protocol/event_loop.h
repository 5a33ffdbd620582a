// A plain main-thread loop for programs without a window: runs posted tasks
// until a condition holds or a deadline passes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "protocol/main_thread_executor.h"

namespace zkv::protocol {

class TEventLoop : public IMainThreadExecutor {
 public:
  using TClock = std::chrono::steady_clock;

  void Post(std::function<void()> task) override;

  // Runs tasks as they come until `done` returns true (checked after each
  // task) or `deadline` passes; no task starts after the deadline, however
  // many are queued. Returns whether `done` held.
  bool RunUntil(TClock::time_point deadline, const std::function<bool()>& done = [] { return false; });

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace zkv::protocol
