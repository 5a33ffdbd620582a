// The time one run may take and the bytes it may copy. A statement that
// copies megabytes stays far under the statement limit yet can take
// milliseconds, so the clock is read both every so many statements and every
// so many bytes copied; reading it on every statement would cost more than
// most statements do.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "pascal/messages.h"
#include "pascal/run_clock.h"

namespace zkv::pascal {

class TWorkBudget {
 public:
  // A zero maxTime sets no time limit.
  TWorkBudget(const TRunClock& clock, std::chrono::nanoseconds maxTime, std::uint64_t maxCopied);
  TWorkBudget(const TWorkBudget&) = delete;
  TWorkBudget& operator=(const TWorkBudget&) = delete;

  // Bytes a string or aggregate operation wrote anew (or moved in place).
  void CountCopy(std::size_t bytes, TSourcePos pos) {
    copied_ += bytes;
    CountScan(bytes, pos);
  }
  // Bytes an operation only read (a search, a comparison): free, but as slow
  // as copying them, so they bring the next look at the clock nearer too.
  void CountScan(std::size_t bytes, TSourcePos pos) {
    touched_ += bytes;
    if (touched_ >= nextCheck_) Checkpoint(pos);
  }
  // Stops the run at pos once its time is up.
  void CheckDeadline(TSourcePos pos) const;
  bool HasDeadline() const { return maxTime_.count() > 0; }
  std::uint64_t Copied() const { return copied_; }

  // Bytes copied or read between two readings of the clock.
  static constexpr std::uint64_t kBytesPerClockCheck = 1u << 20;

 private:
  void Checkpoint(TSourcePos pos);
  void PlanCheckpoint();

  const TRunClock& clock_;
  std::chrono::nanoseconds maxTime_;
  TRunClock::TTimePoint deadline_;
  std::uint64_t maxCopied_;
  std::uint64_t copied_ = 0;
  std::uint64_t touched_ = 0;  // copied and read
  std::uint64_t nextCheck_ = 0;
};

}  // namespace zkv::pascal
