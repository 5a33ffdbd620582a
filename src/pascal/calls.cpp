/*
 * Runs script routines and native functions as nodes of the expression tree. A script call takes a
 * frame from the value stack, fills it from the argument expressions while the caller's frame is
 * still current, then switches the context over, runs the body and reads the result from cell 0. A
 * native call puts its value arguments and result in temporaries on the same stack and passes an
 * array of cell pointers. Both rely on scope guards to give back stack cells and refs, so the
 * caller's state returns after an exception too.
 */
#include "pascal/calls.h"

#include <array>
#include <exception>

namespace zkv::pascal {

namespace {

// Restores the caller's frame however the callee leaves.
class TFrameGuard {
 public:
  // Only records state: the caller has already pushed the cells, and refBase must be the size of
  // ctx.refs before this call adds to it.
  TFrameGuard(TRunContext& ctx, TValue* frame, std::size_t size, std::size_t refBase)
      : ctx_(ctx), frame_(frame), size_(size), refBase_(refBase), savedFrame_(ctx.frame), savedRefBase_(ctx.refBase) {}
  ~TFrameGuard() {
    ctx_.frame = savedFrame_;
    ctx_.refBase = savedRefBase_;
    ctx_.refs.resize(refBase_);
    ctx_.stack.Pop(frame_, size_);
  }
  TFrameGuard(const TFrameGuard&) = delete;
  TFrameGuard& operator=(const TFrameGuard&) = delete;

 private:
  TRunContext& ctx_;
  TValue* frame_;
  std::size_t size_;
  std::size_t refBase_;
  TValue* savedFrame_;
  std::size_t savedRefBase_;
};

struct TDepthGuard {
  TRunContext& ctx;
  ~TDepthGuard() { ctx.LeaveCall(); }
};

// One more than the deepest argument: depths 3 and 1 give 4, an empty list gives 1.
int MaxDepth(const std::vector<TExprPtr>& args) {
  int d = 0;
  for (const TExprPtr& a : args) d = std::max(d, a->depth);
  return d + 1;
}

}  // namespace

TCallExpr::TCallExpr(const TRoutine* r, TSourcePos p, std::vector<TExprPtr> a)
    : TExpr(r->sig.result, p), routine(r), args(std::move(a)) {
  depth = MaxDepth(args);
  hasCall = true;
}

template <class Take>
auto TCallExpr::Invoke(TRunContext& ctx, Take take) const {
  ctx.EnterCall(pos);
  // Made after EnterCall, so LeaveCall does not run if EnterCall itself throws.
  const TDepthGuard depthGuard{ctx};
  const auto size = static_cast<std::size_t>(routine->frameSize);
  TValue* frame = ctx.stack.Push(size, pos);
  const std::size_t refBase = ctx.refs.size();
  const TFrameGuard guard(ctx, frame, size, refBase);
  ctx.refs.resize(refBase + static_cast<std::size_t>(routine->refCount));
  for (const TRoutine::TInit& init : routine->inits) frame[init.slot] = MakeDefault(init.type, ctx.At(pos));
  // Arguments name the caller's variables, so ctx.frame and ctx.refBase must not change until the
  // loop ends.
  for (std::size_t k = 0; k < args.size(); ++k) {
    const TParam& param = routine->sig.params[k];
    const int slot = routine->paramSlots[k];
    if (param.ByRef()) {
      std::shared_ptr<TAggregate> keep;
      TValue& cell = args[k]->Ref(ctx, &keep);
      // Looked up by index after Ref has run, because a nested call in the argument may resize
      // ctx.refs.
      TRef& ref = ctx.refs[refBase + static_cast<std::size_t>(slot)];
      ref.p = &cell;
      // Keeps the aggregate around the cell alive for the whole call, even if the body replaces
      // the variable that owned it.
      ref.keep = std::move(keep);
    } else {
      StoreValue(ctx, frame[slot], param.type, routine->paramStores[k], *args[k]);
    }
  }
  ctx.frame = frame;
  ctx.refBase = refBase;
  routine->body->Exec(ctx);
  // The return value is built before the guards run, so take must move or copy out of the cell,
  // not refer to it.
  return take(frame[0]);
}

std::int64_t TCallExpr::EvalInt(TRunContext& ctx) const {
  return Invoke(ctx, [](TValue& r) { return r.i; });
}

double TCallExpr::EvalReal(TRunContext& ctx) const {
  return Invoke(ctx, [](TValue& r) { return r.r; });
}

std::string TCallExpr::EvalStr(TRunContext& ctx) const {
  return Invoke(ctx, [&ctx](TValue& r) { return ctx.TakeString(r.s); });
}

TValue TCallExpr::Eval(TRunContext& ctx) const {
  return Invoke(ctx, [&ctx](TValue& r) {
    // HeapBytes has to see the string while it is still in the cell, so the release comes before
    // the move.
    ctx.Budget().Release(HeapBytes(r.s));
    return std::move(r);
  });
}

TNativeCallExpr::TNativeCallExpr(const TSignature* s, TBuiltinFunction f, int hostSlot, TSourcePos p,
                                 std::vector<TExprPtr> a)
    : TExpr(s->result, p), sig(s), builtin(f), slot(hostSlot), args(std::move(a)) {
  depth = MaxDepth(args);
  hasCall = true;
}

TValue TNativeCallExpr::Eval(TRunContext& ctx) const {
  const std::size_t n = args.size();
  // Temporaries come from the value stack, so a call allocates nothing.
  TValue* temps = ctx.stack.Push(n + 1, pos);
  // A nested call in a later argument cuts ctx.refs back to the size it found, so entries pushed
  // here survive it.
  const std::size_t refBase = ctx.refs.size();
  const TFrameGuard guard(ctx, temps, n + 1, refBase);
  std::array<TValue*, 16> inlineCells{};
  std::unique_ptr<TValue*[]> heapCells;
  TValue** cells = inlineCells.data();
  // Up to 16 pointers fit inline; a call with 17 arguments puts them all on the heap.
  if (n > inlineCells.size()) {
    heapCells = std::make_unique<TValue*[]>(n);
    cells = heapCells.get();
  }
  for (std::size_t k = 0; k < n; ++k) {
    const TParam& param = sig->params[k];
    if (param.ByRef()) {
      std::shared_ptr<TAggregate> keep;
      cells[k] = &args[k]->Ref(ctx, &keep);
      ctx.refs.push_back({cells[k], std::move(keep)});
    } else {
      StoreValue(ctx, temps[k], param.type, StoreKindOf(param.type), *args[k]);
      cells[k] = &temps[k];
    }
  }
  TValue& result = temps[n];
  TPascalCall call(*sig, cells, result, ctx, pos);
  if (builtin != nullptr) {
    builtin(call);
  } else {
    try {
      ctx.Hosts()->At(slot).function(call);
    } catch (const TScriptException&) {
      // Script errors and halts are caught ahead of std::exception so that they pass on unchanged
      // instead of turning into HostError.
      throw;
    } catch (const TScriptHalt&) {
      throw;
    } catch (const std::exception& e) {
      // A host failure must not escape as a C++ exception the engine does not know.
      TRunContext::Throw(TExceptionKind::HostError, e.what(), pos);
    }
  }
  return std::move(result);
}

// Unlike Invoke, this does not count towards the call depth, accepts a routine without a body and
// leaves the result cell unread.
void RunMainBlock(const TRoutine& main, TRunContext& ctx) {
  const auto size = static_cast<std::size_t>(main.frameSize);
  TValue* frame = ctx.stack.Push(size, main.pos);
  const std::size_t refBase = ctx.refs.size();
  const TFrameGuard guard(ctx, frame, size, refBase);
  ctx.refs.resize(refBase + static_cast<std::size_t>(main.refCount));
  for (const TRoutine::TInit& init : main.inits) frame[init.slot] = MakeDefault(init.type, ctx.At(main.pos));
  ctx.frame = frame;
  ctx.refBase = refBase;
  if (main.body) main.body->Exec(ctx);
}

}  // namespace zkv::pascal
