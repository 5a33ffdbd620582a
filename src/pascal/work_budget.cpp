/*
 * Stops a run that exceeds its time or copy limit, reading the clock only at planned checkpoints;
 * each one that passes plans the next.
 */
#include "pascal/work_budget.h"

#include <algorithm>

namespace zkv::pascal {

namespace {
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
}  // namespace

TWorkBudget::TWorkBudget(const TRunClock& clock, std::chrono::nanoseconds maxTime, std::uint64_t maxCopied)
    : clock_(clock),
      maxTime_(std::max(maxTime, std::chrono::nanoseconds(0))),
      maxCopied_(maxCopied) {
  if (HasDeadline()) deadline_ = clock_.Now() + maxTime_;
  PlanCheckpoint();
}

void TWorkBudget::PlanCheckpoint() {
  // Early enough that the first byte over the copy budget is seen.
  const std::uint64_t copyRoom = maxCopied_ >= copied_ ? maxCopied_ - copied_ : 0;
  // With a limit of 100 and 40 copied, the room is 60, so the next check comes at most 61 bytes
  // on.
  nextCheck_ = SaturatingAdd(touched_, std::min(kBytesPerClockCheck, SaturatingAdd(copyRoom, 1)));
}

void TWorkBudget::CheckDeadline(TSourcePos pos) const {
  if (HasDeadline() && clock_.Now() >= deadline_) {
    // Rounded up, so a limit of 1.5 ms is reported as 2.
    throw TScriptHalt(msg::TimeLimit(std::chrono::ceil<std::chrono::milliseconds>(maxTime_).count()), pos);
  }
}

void TWorkBudget::Checkpoint(TSourcePos pos) {
  if (copied_ > maxCopied_) throw TScriptHalt(msg::CopyLimit(maxCopied_), pos);
  CheckDeadline(pos);
  PlanCheckpoint();
}

}  // namespace zkv::pascal
