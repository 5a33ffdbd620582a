// State of one run: globals, the frame stack, limits and the exception being
// handled. Everything a node needs while executing is reachable from here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pascal/messages.h"
#include "pascal/options.h"
#include "pascal/value.h"

namespace zkv::pascal {

class THostFunctionTable;

// Frames are carved from chunks that never move, so pointers to locals stay
// valid while deeper calls push more frames.
class TValueStack {
 public:
  TValue* Push(std::size_t count);
  // Frees the strings and aggregates of the topmost frame.
  void Pop(TValue* base, std::size_t count);

 private:
  struct TChunk {
    std::unique_ptr<TValue[]> cells;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  std::vector<TChunk> chunks_;
  std::size_t current_ = 0;
};

class TRunContext {
 public:
  TRunContext(const TPascalLimits& limits, const THostFunctionTable* hosts);

  void Tick(TSourcePos pos) {
    if (++steps_ > limits_.maxStatements) HaltStatements(pos);
  }
  void EnterCall(TSourcePos pos);
  void LeaveCall() { --depth_; }

  void CheckStringLength(std::size_t length, TSourcePos pos) const {
    if (length > limits_.maxStringLength) HaltString(pos);
  }
  void CheckArrayLength(std::int64_t length, TSourcePos pos) const;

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

  std::vector<TValue> globals;
  TValue* frame = nullptr;
  std::vector<TRef> refs;
  std::size_t refBase = 0;
  TValueStack stack;

 private:
  [[noreturn]] void HaltStatements(TSourcePos pos) const;
  [[noreturn]] void HaltString(TSourcePos pos) const;

  TPascalLimits limits_;
  const THostFunctionTable* hosts_;
  std::uint64_t steps_ = 0;
  std::uint32_t depth_ = 0;
  std::uintptr_t nativeBase_ = 0;
  std::vector<TScriptException> handling_;
};

}  // namespace zkv::pascal
