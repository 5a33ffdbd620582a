/*
 * Holds the slower paths behind the inline ones of the frame stack and the run context. Push comes
 * here when the current chunk cannot take a frame, and Tick when the step count reaches the
 * planned checkpoint. Exceeded limits leave as TScriptHalt, while Throw raises a TScriptException.
 */
#include "pascal/runtime.h"

#include <algorithm>

namespace zkv::pascal {

namespace {
// A run starts with a small chunk and doubles the next ones: most check
// scripts need a few dozen cells, and every run gets a fresh stack.
constexpr std::size_t kFirstChunkCells = 64;
constexpr std::size_t kMaxChunkCells = 8192;
// Statements between two readings of the clock: reading it costs about as
// much as a few dozen simple statements.
constexpr std::uint64_t kStepsPerClockCheck = 1024;
}  // namespace

TValue* TValueStack::PushChunk(std::size_t count, TSourcePos pos) {
  if (chunks_.empty()) {
    const std::size_t size = std::max(count, kFirstChunkCells);
    ChargeOrHalt(budget_, size * sizeof(TValue), pos);
    chunks_.push_back({std::make_unique<TValue[]>(size), size, 0});
    current_ = 0;
  }
  if (chunks_[current_].used + count > chunks_[current_].size) {
    // Chunks above the current one are empty by stack discipline.
    const std::size_t next = current_ + 1;
    if (next == chunks_.size()) {
      chunks_.push_back({});
    }
    if (chunks_[next].size < count) {
      // Doubles up to the cap, but a larger frame gets its exact size: after a chunk of 64, a
      // frame of 100 gets 128 cells and one of 300 gets 300.
      const std::size_t size = std::max(count, std::min(chunks_[current_].size * 2, kMaxChunkCells));
      // Charged before the old chunk is released, so a halt here leaves that chunk and its
      // accounting intact.
      ChargeOrHalt(budget_, size * sizeof(TValue), pos);
      budget_.Release(chunks_[next].size * sizeof(TValue));
      chunks_[next].cells = std::make_unique<TValue[]>(size);
      chunks_[next].size = size;
    }
    current_ = next;
  }
  TChunk& c = chunks_[current_];
  TValue* base = c.cells.get() + c.used;
  c.used += count;
  return base;
}

void TValueStack::Clean(TValue& v) {
  // The heap size must be read before the swap, which frees the buffer it measures.
  if (const std::size_t heap = HeapBytes(v.s); heap > 0) {
    budget_.Release(heap);
    std::string().swap(v.s);  // gives big strings back at once
  } else {
    v.s.clear();
  }
  v.a.reset();
}

TRunContext::TRunContext(const TPascalLimits& limits, const THostFunctionTable* hosts, const TRunClock& clock)
    : budget_(limits.maxMemory),
      work_(clock, limits.maxRunTime, limits.maxCopiedBytes),
      stack(budget_),
      limits_(limits),
      hosts_(hosts) {
  PlanCheckpoint();
}

void TRunContext::PlanCheckpoint() {
  // One past the limit, because the statement that reaches it may still run: with a limit of 10,
  // the eleventh halts. The maximum is kept as it is, since adding one would wrap to 0.
  const std::uint64_t pastLimit =
      limits_.maxStatements == UINT64_MAX ? UINT64_MAX : limits_.maxStatements + 1;
  const std::uint64_t nextClock = work_.HasDeadline() ? steps_ + kStepsPerClockCheck : UINT64_MAX;
  nextCheckpoint_ = std::min(pastLimit, nextClock);
}

void TRunContext::Checkpoint(TSourcePos pos) {
  if (steps_ > limits_.maxStatements) throw TScriptHalt(msg::StatementLimit(limits_.maxStatements), pos);
  work_.CheckDeadline(pos);
  PlanCheckpoint();
}

void TRunContext::SetNativeStackBase(const void* base) { nativeBase_ = reinterpret_cast<std::uintptr_t>(base); }

void TRunContext::EnterCall(TSourcePos pos) {
  if (++depth_ > limits_.maxCallDepth) {
    // Taken back before throwing, so a refused call needs no LeaveCall.
    --depth_;
    throw TScriptHalt(msg::CallDepthLimit(limits_.maxCallDepth), pos);
  }
  if (nativeBase_ != 0) {
    // Measures depth as the distance below the base, for a stack that grows downwards. A base of 0
    // skips the check.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (here < nativeBase_ && nativeBase_ - here > limits_.maxNativeStack) {
      --depth_;
      throw TScriptHalt(std::string(msg::kNativeStackLimit), pos);
    }
  }
}

void TRunContext::CheckArrayLength(std::int64_t length, TSourcePos pos) const {
  // Tested before the cast, which would turn -1 into a huge unsigned length and halt the run
  // instead of raising OutOfRange.
  if (length < 0) ThrowText(TExceptionKind::OutOfRange, msg::kOutOfRange, pos);
  if (static_cast<std::uint64_t>(length) > limits_.maxArrayLength) {
    throw TScriptHalt(msg::ArrayLengthLimit(limits_.maxArrayLength), pos);
  }
}

void TRunContext::Throw(TExceptionKind kind, std::string param, TSourcePos pos) {
  throw TScriptException(kind, std::move(param), pos);
}

void TRunContext::HaltString(TSourcePos pos) const {
  throw TScriptHalt(msg::StringLengthLimit(limits_.maxStringLength), pos);
}

}  // namespace zkv::pascal
