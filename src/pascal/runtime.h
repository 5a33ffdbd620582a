// State of one run: globals, the frame stack, limits and the exception being
// handled. Everything a node needs while executing is reachable from here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pascal/memory_budget.h"
#include "pascal/messages.h"
#include "pascal/options.h"
#include "pascal/value.h"
#include "pascal/work_budget.h"

namespace zkv::pascal {

class THostFunctionTable;

// Frames are carved from chunks that never move, so pointers to locals stay
// valid while deeper calls push more frames.
class TValueStack {
 public:
  explicit TValueStack(TMemoryBudget& budget) : budget_(budget) {}
  // New chunks are counted against the budget; pos is where a run over it stops.
  TValue* Push(std::size_t count, TSourcePos pos) {
    if (!chunks_.empty()) {
      TChunk& c = chunks_[current_];
      if (c.used + count <= c.size) {
        TValue* base = c.cells.get() + c.used;
        c.used += count;
        return base;
      }
    }
    return PushChunk(count, pos);
  }
  // Frees the strings and aggregates of the topmost frame. Inline, with the
  // cleaning out of line: most frames hold only ordinals, and every call pops.
  void Pop(TValue* base, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
      TValue& v = base[k];
      v.i = 0;
      v.r = 0;
      if (!v.s.empty() || v.a || HeapBytes(v.s) > 0) Clean(v);
    }
    TChunk& c = chunks_[current_];
    c.used -= count;
    if (c.used == 0 && current_ > 0) --current_;
  }

 private:
  void Clean(TValue& v);
  // Push when the current chunk is full (or there is none yet).
  TValue* PushChunk(std::size_t count, TSourcePos pos);

  struct TChunk {
    std::unique_ptr<TValue[]> cells;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  TMemoryBudget& budget_;
  std::vector<TChunk> chunks_;
  std::size_t current_ = 0;
};

class TRunContext {
 public:
  TRunContext(const TPascalLimits& limits, const THostFunctionTable* hosts,
              const TRunClock& clock = SteadyRunClock());

  // One compare on the hot path: the statement limit and the clock share
  // one checkpoint.
  void Tick(TSourcePos pos) {
    current_ = pos;
    if (++steps_ >= nextCheckpoint_) Checkpoint(pos);
  }
  // Bytes an operation wrote anew: counted against the run's copy budget,
  // and a reason to look at the clock between statements.
  void CountCopy(std::size_t bytes, TSourcePos pos) { work_.CountCopy(bytes, pos); }
  void CountScan(std::size_t bytes, TSourcePos pos) { work_.CountScan(bytes, pos); }
  // The statement that ran last, for failures that carry no position of
  // their own (the allocator running out of memory).
  TSourcePos CurrentPos() const { return current_; }
  void EnterCall(TSourcePos pos);
  void LeaveCall() { --depth_; }

  void CheckStringLength(std::size_t length, TSourcePos pos) const {
    if (length > limits_.maxStringLength) HaltString(pos);
  }
  void CheckArrayLength(std::int64_t length, TSourcePos pos) const;

  TAllocation At(TSourcePos pos) { return {&budget_, pos, &work_}; }
  TMemoryBudget& Budget() { return budget_; }
  // Stores text into a variable's cell, counting the change in its heap bytes.
  void StoreString(std::string& cell, std::string&& text, TSourcePos pos) {
    const std::size_t before = HeapBytes(cell);
    cell = std::move(text);
    Recount(before, cell, pos);
  }
  // After a cell's text changed in place: counts how its heap bytes moved.
  void Recount(std::size_t heapBefore, const std::string& cell, TSourcePos pos) {
    const std::size_t after = HeapBytes(cell);
    if (after > heapBefore) {
      ChargeOrHalt(budget_, after - heapBefore, pos);
    } else {
      budget_.Release(heapBefore - after);
    }
  }
  // Text leaving a counted cell for a temporary.
  std::string TakeString(std::string& cell) {
    budget_.Release(HeapBytes(cell));
    return std::move(cell);
  }

  [[noreturn]] static void Throw(TExceptionKind kind, std::string param, TSourcePos pos);
  [[noreturn]] static void ThrowText(TExceptionKind kind, std::string_view text, TSourcePos pos) {
    Throw(kind, std::string(text), pos);
  }

  const TPascalLimits& Limits() const { return limits_; }
  const THostFunctionTable* Hosts() const { return hosts_; }
  std::uint64_t Steps() const { return steps_; }
  // Marks where the native stack starts for this run.
  void SetNativeStackBase(const void* base);

  // The exception an `except` block is handling, for ExceptionType/ExceptionParam.
  const TScriptException* Handling() const { return handling_.empty() ? nullptr : &handling_.back(); }
  void BeginHandling(const TScriptException& e) { handling_.push_back(e); }
  void EndHandling() { handling_.pop_back(); }

  // Declared first so that they outlive every value that counts against them.
 private:
  TMemoryBudget budget_;
  TWorkBudget work_;

 public:
  std::vector<TValue> globals;
  TValue* frame = nullptr;
  std::vector<TRef> refs;
  std::size_t refBase = 0;
  TValueStack stack;

 private:
  void Checkpoint(TSourcePos pos);
  void PlanCheckpoint();
  [[noreturn]] void HaltString(TSourcePos pos) const;

  TPascalLimits limits_;
  const THostFunctionTable* hosts_;
  std::uint64_t steps_ = 0;
  std::uint64_t nextCheckpoint_ = 0;
  TSourcePos current_;
  std::uint32_t depth_ = 0;
  std::uintptr_t nativeBase_ = 0;
  std::vector<TScriptException> handling_;
};

}  // namespace zkv::pascal
