/*
 * Supplies the default run clock, one shared stateless object that reads the steady clock anew on
 * each call.
 */
#include "pascal/run_clock.h"

namespace zkv::pascal {

namespace {
class TSteadyRunClock final : public TRunClock {
 public:
  TTimePoint Now() const override { return std::chrono::steady_clock::now(); }
};
}  // namespace

const TRunClock& SteadyRunClock() {
  static const TSteadyRunClock clock;
  return clock;
}

}  // namespace zkv::pascal
