// Runs work on the thread that owns the protocol state (the window's thread,
// or the command line's loop). The receiving thread hands every message over
// through it.
#pragma once

#include <functional>

namespace zkv::protocol {

class IMainThreadExecutor {
 public:
  virtual ~IMainThreadExecutor() = default;
  // Queues `task` to run later on the main thread; safe from any thread.
  virtual void Post(std::function<void()> task) = 0;
};

}  // namespace zkv::protocol
