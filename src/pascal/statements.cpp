/*
 * Runs the statement tree by recursive calls: a statement evaluates its expressions and child
 * statements against the shared run context and returns a TFlow that tells its parent how control
 * left. A block stops at the first flow that is not Normal and passes it up; loops absorb Break
 * and Continue and pass on Exit. Script errors travel as C++ exceptions instead, and only the try
 * statement catches them. Assignments pick their way of storing once, from the target's type, when
 * the node is built.
 */
#include "pascal/statements.h"

namespace zkv::pascal {

TFlow TBlockStmt::Exec(TRunContext& ctx) const {
  for (const TStmtPtr& s : items) {
    const TFlow f = s->Exec(ctx);
    if (f != TFlow::Normal) return f;
  }
  return TFlow::Normal;
}

TStoreKind StoreKindOf(const TType* t) {
  // Tested first because it covers four kinds (Integer, Boolean, Char and Enum); the switch then
  // only has to tell the remaining ones apart.
  if (t->IsOrdinal()) return TStoreKind::Ordinal;
  switch (t->kind) {
    case TTypeKind::Real: return TStoreKind::Real;
    case TTypeKind::String: return TStoreKind::String;
    case TTypeKind::DynArray: return TStoreKind::Shared;
    default: return TStoreKind::Copy;
  }
}

// The cell is already located when the value is evaluated, the reverse of TAssignStmt::Exec, so
// the caller must pass a cell that stays in place while the expression runs.
void StoreValue(TRunContext& ctx, TValue& cell, const TType* target, TStoreKind kind, const TExpr& value) {
  switch (kind) {
    case TStoreKind::Ordinal: cell.i = NarrowOrdinal(value.EvalInt(ctx), target); break;
    case TStoreKind::Real: cell.r = value.EvalReal(ctx); break;
    case TStoreKind::String: ctx.StoreString(cell.s, value.EvalStr(ctx), value.pos); break;
    // Copies only the pointer: afterwards both dynamic array values refer to the same cells.
    case TStoreKind::Shared: cell.a = value.Eval(ctx).a; break;
    case TStoreKind::Copy: cell = CopyValue(value.Eval(ctx), target, ctx.At(value.pos)); break;
  }
}

// The kind is read from the member target, since the parameter t has been moved from by then. This
// relies on target being declared before kind in the class.
TAssignStmt::TAssignStmt(TSourcePos p, TExprPtr t, TExprPtr v)
    : TStmt(p), target(std::move(t)), value(std::move(v)), kind(StoreKindOf(target->type)) {}

TFlow TAssignStmt::Exec(TRunContext& ctx) const {
  ctx.Tick(pos);
  // The value is computed before the target is located: a call in the value
  // may resize the array the target lives in.
  switch (kind) {
    case TStoreKind::Ordinal: {
      const std::int64_t v = value->EvalInt(ctx);
      // Holds the aggregate that owns the cell until the write is done; the other cases do the
      // same.
      std::shared_ptr<TAggregate> keep;
      target->Ref(ctx, &keep).i = NarrowOrdinal(v, target->type);
      break;
    }
    case TStoreKind::Real: {
      const double v = value->EvalReal(ctx);
      std::shared_ptr<TAggregate> keep;
      target->Ref(ctx, &keep).r = v;
      break;
    }
    case TStoreKind::String: {
      std::string v = value->EvalStr(ctx);
      std::shared_ptr<TAggregate> keep;
      ctx.StoreString(target->Ref(ctx, &keep).s, std::move(v), pos);
      break;
    }
    case TStoreKind::Shared: {
      std::shared_ptr<TAggregate> v = value->Eval(ctx).a;
      std::shared_ptr<TAggregate> keep;
      target->Ref(ctx, &keep).a = std::move(v);
      break;
    }
    case TStoreKind::Copy: {
      // The copy is complete before the target is touched, so a value that is part of the target's
      // old contents can still be assigned to it.
      TValue v = CopyValue(value->Eval(ctx), target->type, ctx.At(pos));
      std::shared_ptr<TAggregate> keep;
      target->Ref(ctx, &keep) = std::move(v);
      break;
    }
  }
  return TFlow::Normal;
}

TFlow TAppendStmt::Exec(TRunContext& ctx) const {
  ctx.Tick(pos);
  // The operand may refer to a variable's own string rather than to a temporary, which is why its
  // address is compared with the target's below.
  const TStrOperand piece(*tail, ctx);
  std::shared_ptr<TAggregate> keep;
  std::string& s = target->Ref(ctx, &keep).s;
  ctx.CheckStringLength(s.size() + piece->size(), pos);
  ctx.CountCopy(piece->size(), pos);
  // Measured before the append, because Recount needs the old heap size next to the grown string.
  const std::size_t heapBefore = HeapBytes(s);
  // For s := s + s the operand is the target itself, so its text is duplicated before the string
  // it would be read from starts to grow.
  if (&*piece == &s) {
    const std::string copy = s;
    s += copy;
  } else {
    s += *piece;
  }
  ctx.Recount(heapBefore, s, pos);
  return TFlow::Normal;
}

TFlow TStrIndexAssign::Exec(TRunContext& ctx) const {
  ctx.Tick(pos);
  const std::int64_t c = value->EvalInt(ctx);
  // Value and index are both evaluated before the string is located, as either may run code that
  // changes it.
  const std::int64_t i = index->EvalInt(ctx);
  std::shared_ptr<TAggregate> keep;
  std::string& s = str->Ref(ctx, &keep).s;
  // Indexes count from 1: for 'abc' 1 to 3 pass, and 3 writes s[2]. An empty string rejects every
  // index.
  if (i < 1 || i > static_cast<std::int64_t>(s.size())) {
    TRunContext::ThrowText(TExceptionKind::OutOfStringRange, msg::kOutOfStringRange, index->pos);
  }
  s[static_cast<std::size_t>(i - 1)] = static_cast<char>(c);
  return TFlow::Normal;
}

TFlow TCallStmt::Exec(TRunContext& ctx) const {
  ctx.Tick(pos);
  call->Eval(ctx);
  return TFlow::Normal;
}

TFlow TIfStmt::Exec(TRunContext& ctx) const {
  ctx.Tick(pos);
  if (cond->EvalInt(ctx) != 0) return then ? then->Exec(ctx) : TFlow::Normal;
  return otherwise ? otherwise->Exec(ctx) : TFlow::Normal;
}

// The tick is inside the loop, so a loop without a body is still counted on each pass. Continue
// needs no case of its own: it falls through to the next test.
TFlow TWhileStmt::Exec(TRunContext& ctx) const {
  for (;;) {
    ctx.Tick(pos);
    if (cond->EvalInt(ctx) == 0) return TFlow::Normal;
    if (!body) continue;
    const TFlow f = body->Exec(ctx);
    if (f == TFlow::Break) return TFlow::Normal;
    if (f == TFlow::Exit) return f;
  }
}

// The body is called without a null test, so it must be set even when the loop is empty. After
// Continue the condition is still evaluated, and a true condition ends the loop.
TFlow TRepeatStmt::Exec(TRunContext& ctx) const {
  for (;;) {
    ctx.Tick(pos);
    const TFlow f = body->Exec(ctx);
    if (f == TFlow::Break) return TFlow::Normal;
    if (f == TFlow::Exit) return f;
    if (cond->EvalInt(ctx) != 0) return TFlow::Normal;
  }
}

TFlow TForStmt::Exec(TRunContext& ctx) const {
  ctx.Tick(pos);
  // Both bounds are evaluated once, before the control variable is written, so nothing the body
  // does changes the number of passes.
  const std::int64_t first = from->EvalInt(ctx);
  const std::int64_t last = to->EvalInt(ctx);
  if (down ? first < last : first > last) return TFlow::Normal;
  // The control variable is a plain local or global, whose cell never moves.
  TValue& cell = var->Ref(ctx, nullptr);
  const TType* t = var->type;
  for (std::int64_t i = first;; down ? --i : ++i) {
    // The count is kept in i and written to the cell anew on each pass, so an assignment to the
    // variable in the body does not shift the loop.
    cell.i = NarrowOrdinal(i, t);
    if (body) {
      const TFlow f = body->Exec(ctx);
      if (f == TFlow::Break) break;
      if (f == TFlow::Exit) return f;
    }
    // Leaving before the step keeps i from overflowing when last is the largest or smallest Int64.
    // For 1 to 3 the body runs with 1, 2 and 3, and the variable is not stepped to 4.
    if (i == last) break;
    ctx.Tick(pos);
  }
  return TFlow::Normal;
}

TFlow TCaseStmt::Exec(TRunContext& ctx) const {
  ctx.Tick(pos);
  if (isString) {
    const TStrOperand s(*selector, ctx);
    for (const TBranch& b : branches) {
      for (const std::string& label : b.strings) {
        if (label == *s) return b.body ? b.body->Exec(ctx) : TFlow::Normal;
      }
    }
  } else {
    const std::int64_t v = selector->EvalInt(ctx);
    for (const TBranch& b : branches) {
      for (const TRange& r : b.ranges) {
        // Both ends are inclusive and the first match in source order wins: with 1..3 and 5..5, a
        // 5 fails the first range and takes the second.
        if (v >= r.low && v <= r.high) return b.body ? b.body->Exec(ctx) : TFlow::Normal;
      }
    }
  }
  return otherwise ? otherwise->Exec(ctx) : TFlow::Normal;
}

TFlow TJumpStmt::Exec(TRunContext& ctx) const {
  ctx.Tick(pos);
  return flow;
}

namespace {
// Ends the handling in a destructor, so it also happens when the except part throws or leaves by a
// jump.
struct THandlingGuard {
  TRunContext& ctx;
  ~THandlingGuard() { ctx.EndHandling(); }
};
}  // namespace

TFlow TTryStmt::Exec(TRunContext& ctx) const {
  ctx.Tick(pos);
  if (isFinally) {
    TFlow f = TFlow::Normal;
    try {
      f = body ? body->Exec(ctx) : TFlow::Normal;
    } catch (const TScriptException&) {
      // The flow of the finally part is dropped here, because the exception continues outwards.
      if (handler) handler->Exec(ctx);
      throw;
    }
    // A jump out of the finally part wins over the one out of the body.
    const TFlow g = handler ? handler->Exec(ctx) : TFlow::Normal;
    return g != TFlow::Normal ? g : f;
  }
  try {
    return body ? body->Exec(ctx) : TFlow::Normal;
  } catch (const TScriptException& e) {
    ctx.BeginHandling(e);
    // Created after BeginHandling has returned, so EndHandling only ever pairs with a handling
    // that began.
    const THandlingGuard guard{ctx};
    return handler ? handler->Exec(ctx) : TFlow::Normal;
  }
}

TFlow TWithStmt::Exec(TRunContext& ctx) const {
  ctx.Tick(pos);
  std::shared_ptr<TAggregate> keep;
  TValue& cell = record->Ref(ctx, &keep);
  // refSlot counts from the current refBase: with base 4 and slot 1 the record is refs[5]. The
  // record is located once, before the body, so later changes to its index expressions do not move
  // it.
  TRef& slot = ctx.refs[ctx.refBase + static_cast<std::size_t>(refSlot)];
  slot.p = &cell;
  // Ownership moves into the slot, so the record stays alive while the body runs.
  slot.keep = std::move(keep);
  return body ? body->Exec(ctx) : TFlow::Normal;
}

}  // namespace zkv::pascal
