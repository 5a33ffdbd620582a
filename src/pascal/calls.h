// Calls: script routines get a frame on the value stack; built-ins with a
// fixed signature and host functions get their arguments through TPascalCall.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pascal/expressions.h"
#include "pascal/host_binding.h"
#include "pascal/signature.h"
#include "pascal/statements.h"

namespace zkv::pascal {

// A compiled script routine (the main block is one too). Frame layout:
// cell 0 holds Result, then value parameters, locals and hidden temporaries;
// var parameters and `with` records live in the frame's refs.
struct TRoutine {
  TSignature sig;
  std::vector<int> paramSlots;  // value params: frame cell; by-ref params: ref index
  std::vector<TStoreKind> paramStores;
  int frameSize = 1;
  int refCount = 0;
  struct TInit {
    int slot;
    const TType* type;
  };
  std::vector<TInit> inits;  // cells whose zero value needs an aggregate
  TStmtPtr body;
  bool forward = false;
  TSourcePos pos;
};

class TCallExpr final : public TExpr {
 public:
  TCallExpr(const TRoutine* r, TSourcePos p, std::vector<TExprPtr> a);
  std::int64_t EvalInt(TRunContext& ctx) const override;
  double EvalReal(TRunContext& ctx) const override;
  std::string EvalStr(TRunContext& ctx) const override;
  TValue Eval(TRunContext& ctx) const override;
  bool IsCall() const override { return true; }

  const TRoutine* routine;
  std::vector<TExprPtr> args;

 private:
  template <class Take>
  auto Invoke(TRunContext& ctx, Take take) const;
};

using TBuiltinFunction = void (*)(TPascalCall&);

// A built-in with a fixed signature (function pointer) or a host function
// (slot in the engine's table, looked up when the call runs).
class TNativeCallExpr final : public TExpr {
 public:
  TNativeCallExpr(const TSignature* s, TBuiltinFunction f, int hostSlot, TSourcePos p, std::vector<TExprPtr> a);
  TValue Eval(TRunContext& ctx) const override;
  bool IsCall() const override { return true; }

  const TSignature* sig;
  TBuiltinFunction builtin;
  int slot;
  std::vector<TExprPtr> args;
};

// Runs a routine body in a fresh frame with no arguments (the main block).
void RunMainBlock(const TRoutine& main, TRunContext& ctx);

}  // namespace zkv::pascal
