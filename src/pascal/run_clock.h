// The clock a run's time limit is measured on. Hosts and tests may supply
// their own, so that a test of the limit does not have to wait for it.
#pragma once

#include <chrono>

namespace zkv::pascal {

class TRunClock {
 public:
  using TTimePoint = std::chrono::steady_clock::time_point;
  virtual ~TRunClock() = default;
  virtual TTimePoint Now() const = 0;
};

// The monotonic clock of the machine.
const TRunClock& SteadyRunClock();

}  // namespace zkv::pascal
