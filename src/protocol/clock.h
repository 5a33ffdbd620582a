// Time as the protocol sees it, so that tests of timeouts need not wait.
#pragma once

#include <chrono>

namespace zkv::protocol {

class IClock {
 public:
  using TTimePoint = std::chrono::steady_clock::time_point;
  virtual ~IClock() = default;
  virtual TTimePoint Now() const = 0;
};

class TSteadyClock : public IClock {
 public:
  TTimePoint Now() const override { return std::chrono::steady_clock::now(); }
  static const TSteadyClock& Instance() {
    static const TSteadyClock clock;
    return clock;
  }
};

}  // namespace zkv::protocol
