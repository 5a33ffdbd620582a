// The bytes one run may hold: cells of records and arrays, the text of
// strings stored in variables, and the frame stack. Everything is counted
// when it is allocated and released, so that many objects each under its own
// limit cannot together exhaust the host's memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "pascal/messages.h"

namespace zkv::pascal {

class TMemoryBudget {
 public:
  explicit TMemoryBudget(std::size_t limit) : limit_(limit) {}
  TMemoryBudget(const TMemoryBudget&) = delete;
  TMemoryBudget& operator=(const TMemoryBudget&) = delete;

  // False, counting nothing, when the bytes would take the run over its limit.
  [[nodiscard]] bool TryCharge(std::size_t bytes) {
    if (bytes > limit_ - used_) return false;
    used_ += bytes;
    return true;
  }
  void Release(std::size_t bytes) { used_ -= std::min(bytes, used_); }
  std::size_t Limit() const { return limit_; }
  std::size_t Used() const { return used_; }
  std::size_t Remaining() const { return limit_ - used_; }

 private:
  std::size_t limit_;
  std::size_t used_ = 0;
};

// Counts bytes against the budget or stops the run at pos, naming the limit.
void ChargeOrHalt(TMemoryBudget& budget, std::size_t bytes, TSourcePos pos);

// Characters a string holds inside the object itself, without the heap.
inline const std::size_t kInlineStringCapacity = std::string().capacity();

// Heap bytes behind a string.
inline std::size_t HeapBytes(const std::string& s) {
  return s.capacity() > kInlineStringCapacity ? s.capacity() + 1 : 0;
}

}  // namespace zkv::pascal
