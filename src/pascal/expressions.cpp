/*
 * Evaluates expression trees by recursion, with typed evaluators for integers, reals and strings
 * so that operators need not box each operand in a TValue. Fields and array elements share one
 * path: Locate finds the aggregate that holds the cell and Pick chooses the cell in it. The Make
 * functions select an operator's node class when the tree is built, and for integer and real
 * operators this also fixes the operator as a template argument. Constructors pass depth and
 * hasCall up from the operands, so children must be complete before their parent is made. Binary
 * operators evaluate left before right, which keeps the order of side effects in calls.
 */
#include "pascal/expressions.h"

#include <stdexcept>

namespace zkv::pascal {

// Boxes the typed result in the member that matches the type's kind. A node of another kind, such
// as a set, has to override Eval, as TSetExpr does.
TValue TExpr::Eval(TRunContext& ctx) const {
  TValue v;
  switch (type->kind) {
    case TTypeKind::Integer:
    case TTypeKind::Boolean:
    case TTypeKind::Char:
    case TTypeKind::Enum: v.i = EvalInt(ctx); break;
    case TTypeKind::Real: v.r = EvalReal(ctx); break;
    case TTypeKind::String: v.s = EvalStr(ctx); break;
    default: throw std::logic_error("expression node without an evaluator");
  }
  return v;
}

// Default for nodes that are not variables; callers test IsLValue first, as Locate does.
TValue& TExpr::Ref(TRunContext&, std::shared_ptr<TAggregate>*) const {
  throw std::logic_error("Ref on an expression that is not a variable");
}

// ---- cells -------------------------------------------------------------

TCellExpr::TCellExpr(const TType* t, TSourcePos p, TExprPtr b) : TExpr(t, p), base(std::move(b)) {
  depth = base->depth + 1;
  hasCall = base->hasCall;
  // An element or field of a read-only variable is read-only as well.
  readOnly = base->readOnly;
}

// Returns a reference into the aggregate owned by holder, so the caller must keep holder alive as
// long as it uses the cell. A variable is reached through Ref, without evaluating it as a value;
// for a temporary, such as a function result, holder may be the only owner.
TValue& TCellExpr::Locate(TRunContext& ctx, std::shared_ptr<TAggregate>& holder) const {
  if (base->IsLValue()) {
    // For a.b.c this keeps the aggregate of a alive while holder takes a share in that of b; after
    // that holder alone is enough.
    std::shared_ptr<TAggregate> outer;
    TValue& owner = base->Ref(ctx, &outer);
    holder = owner.a;
  } else {
    holder = base->Eval(ctx).a;
  }
  return Pick(ctx, holder);
}

std::int64_t TCellExpr::EvalInt(TRunContext& ctx) const {
  std::shared_ptr<TAggregate> holder;
  return Locate(ctx, holder).i;
}

double TCellExpr::EvalReal(TRunContext& ctx) const {
  std::shared_ptr<TAggregate> holder;
  return Locate(ctx, holder).r;
}

std::string TCellExpr::EvalStr(TRunContext& ctx) const {
  std::shared_ptr<TAggregate> holder;
  const std::string& s = Locate(ctx, holder).s;
  // s still points into the aggregate; the copy is charged first and made by the return, before
  // holder is destroyed.
  ctx.CountCopy(s.size(), pos);
  return s;
}

TValue TCellExpr::Eval(TRunContext& ctx) const {
  std::shared_ptr<TAggregate> holder;
  return Locate(ctx, holder);
}

// Hands the owning aggregate to the caller through keep. With a null keep, the reference is good
// only while something else owns that aggregate.
TValue& TCellExpr::Ref(TRunContext& ctx, std::shared_ptr<TAggregate>* keep) const {
  std::shared_ptr<TAggregate> holder;
  TValue& cell = Locate(ctx, holder);
  if (keep != nullptr) *keep = std::move(holder);
  return cell;
}

// field is a direct position in items, so owner must be non-null and already have a cell there.
TValue& TFieldExpr::Pick(TRunContext&, const std::shared_ptr<TAggregate>& owner) const {
  return owner->items[static_cast<std::size_t>(field)];
}

TIndexExpr::TIndexExpr(const TType* t, TSourcePos p, TExprPtr b, TExprPtr i, std::int64_t lo, std::int64_t hi,
                       bool dyn)
    : TCellExpr(t, p, std::move(b)), index(std::move(i)), low(lo), high(hi), dynamic(dyn) {
  // The base constructor has already counted the array expression, so only the index is added
  // here.
  depth = std::max(depth, index->depth + 1);
  hasCall = hasCall || index->hasCall;
}

// The array is located before the index is evaluated. If the index calls a routine that replaces
// the array variable, the element still comes from the old array, which the caller's holder keeps
// alive.
TValue& TIndexExpr::Pick(TRunContext& ctx, const std::shared_ptr<TAggregate>& owner) const {
  const std::int64_t i = index->EvalInt(ctx);
  if (dynamic) {
    // A dynamic array without an aggregate has length 0, so every index into it raises the error.
    const std::int64_t length = owner ? static_cast<std::int64_t>(owner->items.size()) : 0;
    if (i < 0 || i >= length) {
      TRunContext::Throw(TExceptionKind::ArrayIndexOutOfBounds, msg::ArrayIndexOutOfBounds(i, length), pos);
    }
    return owner->items[static_cast<std::size_t>(i)];
  }
  // Fixed arrays store their first element at items[0] whatever the lower bound: with bounds 5..9,
  // index 7 reads items[2] and index 10 raises.
  if (i < low || i > high) TRunContext::ThrowText(TExceptionKind::OutOfRange, msg::kOutOfRange, pos);
  return owner->items[static_cast<std::size_t>(i - low)];
}

TStrIndexExpr::TStrIndexExpr(TSourcePos p, TExprPtr s, TExprPtr i)
    : TExpr(&types::kChar, p), str(std::move(s)), index(std::move(i)) {
  depth = std::max(str->depth, index->depth) + 1;
  hasCall = str->hasCall || index->hasCall;
}

std::int64_t TStrIndexExpr::EvalInt(TRunContext& ctx) const {
  const TStrOperand s(*str, ctx);
  const std::int64_t i = index->EvalInt(ctx);
  // Positions count from 1: in 'abc', 1 reads byte 0 and 3 reads byte 2, while 0 and 4 raise. An
  // empty string has no valid position.
  if (i < 1 || i > static_cast<std::int64_t>(s->size())) {
    TRunContext::ThrowText(TExceptionKind::OutOfStringRange, msg::kOutOfStringRange, pos);
  }
  // Going through unsigned char gives bytes from 128 up their ordinals 128..255 instead of
  // negative numbers.
  return static_cast<unsigned char>((*s)[static_cast<std::size_t>(i - 1)]);
}

// ---- binary operators --------------------------------------------------

namespace {

// Shared base of the two-operand nodes below; it owns both operands and derives depth and hasCall
// from them.
class TBinaryBase : public TExpr {
 public:
  TBinaryBase(const TType* t, TSourcePos p, TExprPtr l, TExprPtr r)
      : TExpr(t, p), left(std::move(l)), right(std::move(r)) {
    depth = std::max(left->depth, right->depth) + 1;
    hasCall = left->hasCall || right->hasCall;
  }
  TExprPtr left;
  TExprPtr right;
};

// U and S switch between signed and unsigned views of the same 64 bits. Signed overflow is
// undefined in C++, while unsigned arithmetic wraps, so the operators compute on U and convert
// back with S.
std::uint64_t U(std::int64_t v) { return static_cast<std::uint64_t>(v); }
std::int64_t S(std::uint64_t v) { return static_cast<std::int64_t>(v); }

// Computes in 64 bits for both widths; Wide changes only the shifts. Narrow results still have to
// be cut to 32 bits, which TIntBinary does.
template <TBinOp Op, bool Wide>
std::int64_t IntApply(std::int64_t a, std::int64_t b, TSourcePos pos) {
  if constexpr (Op == TBinOp::Add) return S(U(a) + U(b));
  if constexpr (Op == TBinOp::Sub) return S(U(a) - U(b));
  if constexpr (Op == TBinOp::Mul) return S(U(a) * U(b));
  if constexpr (Op == TBinOp::IntDiv || Op == TBinOp::Divide) {
    if (b == 0) TRunContext::ThrowText(TExceptionKind::DivideByZero, msg::kDivideByZero, pos);
    if (b == -1) return S(U(0) - U(a));  // INT64_MIN div -1 wraps instead of trapping
    return a / b;
  }
  if constexpr (Op == TBinOp::Mod) {
    if (b == 0) TRunContext::ThrowText(TExceptionKind::DivideByZero, msg::kDivideByZero, pos);
    // The remainder by -1 is 0 for every a, and INT64_MIN % -1 would overflow in the division.
    if (b == -1) return 0;
    return a % b;
  }
  if constexpr (Op == TBinOp::And) return a & b;
  if constexpr (Op == TBinOp::Or) return a | b;
  if constexpr (Op == TBinOp::Xor) return a ^ b;
  if constexpr (Op == TBinOp::Shl) {
    // The count is masked to the operand width, since shifting by the full width or more is
    // undefined in C++. A narrow 1 shl 33 shifts by 33 and 31 = 1 and gives 2.
    if constexpr (Wide) return S(U(a) << (b & 63));
    return S(U(a) << (b & 31));
  }
  if constexpr (Op == TBinOp::Shr) {
    if constexpr (Wide) return S(U(a) >> (b & 63));
    // A narrow value is sign-extended in its 64-bit cell, so the upper half is dropped before the
    // shift. -1 shr 28 then gives 15; shifting all 64 bits would bring copies of the sign down
    // into the result.
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(a) >> (b & 31));
  }
  return 0;
}

// Integer operands. A constant right operand (i mod 7, n < 2) is kept in the
// node itself: one virtual call less in the loops scripts spend their time in.
template <bool ConstRight>
class TIntOperands : public TBinaryBase {
 public:
  // Reads the constant from the member right, which the base has already filled, and not from r,
  // which has been moved away. ConstRight may be true only if the right operand is a TConstExpr.
  TIntOperands(const TType* t, TSourcePos p, TExprPtr l, TExprPtr r)
      : TBinaryBase(t, p, std::move(l), std::move(r)),
        rightValue_(ConstRight ? static_cast<const TConstExpr&>(*right).value.i : 0) {}

 protected:
  std::int64_t Right(TRunContext& ctx) const {
    if constexpr (ConstRight) return rightValue_;
    return right->EvalInt(ctx);
  }

 private:
  std::int64_t rightValue_;
};

template <TBinOp Op, bool Wide, bool ConstRight>
class TIntBinary final : public TIntOperands<ConstRight> {
 public:
  using TIntOperands<ConstRight>::TIntOperands;
  std::int64_t EvalInt(TRunContext& ctx) const override {
    const std::int64_t a = this->left->EvalInt(ctx);
    const std::int64_t b = this->Right(ctx);
    const std::int64_t v = IntApply<Op, Wide>(a, b, this->pos);
    if constexpr (Wide) return v;
    // Keeps the low 32 bits and extends the sign, so narrow arithmetic wraps: 2147483647 + 1
    // becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }
};

// A constant zero divisor is accepted here; IntApply raises the error only if the expression is
// evaluated.
template <TBinOp Op, bool Wide>
TExprPtr IntBinaryOf(const TType* t, TSourcePos p, TExprPtr l, TExprPtr r) {
  if (r->IsConstant()) return std::make_unique<TIntBinary<Op, Wide, true>>(t, p, std::move(l), std::move(r));
  return std::make_unique<TIntBinary<Op, Wide, false>>(t, p, std::move(l), std::move(r));
}

// Turns the run-time operator into a template argument once, so evaluation needs no switch over
// it.
template <bool Wide>
TExprPtr IntBinaryFor(TBinOp op, const TType* t, TSourcePos p, TExprPtr l, TExprPtr r) {
  switch (op) {
    case TBinOp::Add: return IntBinaryOf<TBinOp::Add, Wide>(t, p, std::move(l), std::move(r));
    case TBinOp::Sub: return IntBinaryOf<TBinOp::Sub, Wide>(t, p, std::move(l), std::move(r));
    case TBinOp::Mul: return IntBinaryOf<TBinOp::Mul, Wide>(t, p, std::move(l), std::move(r));
    // On integer operands both division operators truncate toward zero: -7 by 2 gives -3.
    case TBinOp::Divide:
    case TBinOp::IntDiv: return IntBinaryOf<TBinOp::IntDiv, Wide>(t, p, std::move(l), std::move(r));
    case TBinOp::Mod: return IntBinaryOf<TBinOp::Mod, Wide>(t, p, std::move(l), std::move(r));
    case TBinOp::And: return IntBinaryOf<TBinOp::And, Wide>(t, p, std::move(l), std::move(r));
    case TBinOp::Or: return IntBinaryOf<TBinOp::Or, Wide>(t, p, std::move(l), std::move(r));
    case TBinOp::Xor: return IntBinaryOf<TBinOp::Xor, Wide>(t, p, std::move(l), std::move(r));
    case TBinOp::Shl: return IntBinaryOf<TBinOp::Shl, Wide>(t, p, std::move(l), std::move(r));
    case TBinOp::Shr: return IntBinaryOf<TBinOp::Shr, Wide>(t, p, std::move(l), std::move(r));
    default: throw std::logic_error("not an integer operator");
  }
}

template <TBinOp Op>
class TRealBinary final : public TBinaryBase {
 public:
  using TBinaryBase::TBinaryBase;
  double EvalReal(TRunContext& ctx) const override {
    const double a = left->EvalReal(ctx);
    const double b = right->EvalReal(ctx);
    if constexpr (Op == TBinOp::Add) return a + b;
    if constexpr (Op == TBinOp::Sub) return a - b;
    if constexpr (Op == TBinOp::Mul) return a * b;
    if constexpr (Op == TBinOp::Divide) {
      // Raises for 0.0 and -0.0 alike, where the C++ division would yield an infinity or NaN.
      if (b == 0) TRunContext::ThrowText(TExceptionKind::DivideByZero, msg::kDivideByZero, pos);
      return a / b;
    }
    return 0;
  }
};

// With Short set, the right operand is skipped once the left decides the result, so calls in it do
// not run. Otherwise both sides are evaluated even for False and X.
template <bool Short>
class TBoolBinary final : public TBinaryBase {
 public:
  TBoolBinary(TBinOp o, TSourcePos p, TExprPtr l, TExprPtr r)
      : TBinaryBase(&types::kBoolean, p, std::move(l), std::move(r)), op(o) {}
  std::int64_t EvalInt(TRunContext& ctx) const override {
    const bool a = left->EvalInt(ctx) != 0;
    if constexpr (Short) {
      if (op == TBinOp::And && !a) return 0;
      if (op == TBinOp::Or && a) return 1;
    }
    const bool b = right->EvalInt(ctx) != 0;
    switch (op) {
      case TBinOp::And: return a && b;
      case TBinOp::Or: return a || b;
      // Xor: both operands are already reduced to bool, so differing means exactly one is true,
      // whatever non-zero number stood for True.
      default: return a != b;
    }
  }
  TBinOp op;
};

// An operator not listed is treated as >=, so callers must pass comparison operators only. With a
// NaN operand, Ne is true and the other comparisons are false.
template <class T>
bool Compare(TBinOp op, const T& a, const T& b) {
  switch (op) {
    case TBinOp::Eq: return a == b;
    case TBinOp::Ne: return a != b;
    case TBinOp::Lt: return a < b;
    case TBinOp::Le: return a <= b;
    case TBinOp::Gt: return a > b;
    default: return a >= b;
  }
}

// Compares the full 64-bit values, so operands of either width need no separate version. Op is a
// compile-time constant here, which lets the switch in Compare fold away.
template <TBinOp Op, bool ConstRight>
class TIntCompare final : public TIntOperands<ConstRight> {
 public:
  TIntCompare(TSourcePos p, TExprPtr l, TExprPtr r)
      : TIntOperands<ConstRight>(&types::kBoolean, p, std::move(l), std::move(r)) {}
  std::int64_t EvalInt(TRunContext& ctx) const override {
    const std::int64_t a = this->left->EvalInt(ctx);
    const std::int64_t b = this->Right(ctx);
    return Compare(Op, a, b);
  }
};

template <TBinOp Op>
TExprPtr IntCompareOf(TSourcePos p, TExprPtr l, TExprPtr r) {
  if (r->IsConstant()) return std::make_unique<TIntCompare<Op, true>>(p, std::move(l), std::move(r));
  return std::make_unique<TIntCompare<Op, false>>(p, std::move(l), std::move(r));
}

class TRealCompare final : public TBinaryBase {
 public:
  TRealCompare(TBinOp o, TSourcePos p, TExprPtr l, TExprPtr r)
      : TBinaryBase(&types::kBoolean, p, std::move(l), std::move(r)), op(o) {}
  std::int64_t EvalInt(TRunContext& ctx) const override {
    const double a = left->EvalReal(ctx);
    const double b = right->EvalReal(ctx);
    return Compare(op, a, b);
  }
  TBinOp op;
};

class TStrCompare final : public TBinaryBase {
 public:
  TStrCompare(TBinOp o, TSourcePos p, TExprPtr l, TExprPtr r)
      : TBinaryBase(&types::kBoolean, p, std::move(l), std::move(r)), op(o) {}
  std::int64_t EvalInt(TRunContext& ctx) const override {
    const TStrOperand a(*left, ctx);
    const TStrOperand b(*right, ctx);
    // std::string compares bytes as unsigned chars.
    ctx.CountScan(std::min(a->size(), b->size()), pos);
    // compare gives a negative, zero or positive number, and op is applied to it against 0. 'ab'
    // against 'abc' is negative, so < holds and >= does not.
    return Compare(op, a->compare(*b), 0);
  }
  TBinOp op;
};

class TSetCompare final : public TBinaryBase {
 public:
  TSetCompare(TBinOp o, TSourcePos p, TExprPtr l, TExprPtr r)
      : TBinaryBase(&types::kBoolean, p, std::move(l), std::move(r)), op(o) {}
  std::int64_t EvalInt(TRunContext& ctx) const override {
    const TValue a = left->Eval(ctx);
    const TValue b = right->Eval(ctx);
    // A set value without an aggregate counts as the empty set.
    const std::bitset<256> x = a.a ? a.a->bits : std::bitset<256>();
    const std::bitset<256> y = b.a ? b.a->bits : std::bitset<256>();
    switch (op) {
      case TBinOp::Eq: return x == y;
      case TBinOp::Ne: return x != y;
      // <= tests for a subset: nothing in x may be absent from y. [1,2] <= [1,2,3] holds because x
      // & ~y is empty; two sets that each have a member of their own fail both <= and >=.
      case TBinOp::Le: return (x & ~y).none();
      default: return (y & ~x).none();  // >=
    }
  }
  TBinOp op;
};

class TSetBinary final : public TBinaryBase {
 public:
  TSetBinary(TBinOp o, const TType* t, TSourcePos p, TExprPtr l, TExprPtr r)
      : TBinaryBase(t, p, std::move(l), std::move(r)), op(o) {}
  TValue Eval(TRunContext& ctx) const override {
    const TValue a = left->Eval(ctx);
    const TValue b = right->Eval(ctx);
    TValue out;
    // The result gets an aggregate of its own, so neither operand changes.
    out.a = std::make_shared<TAggregate>();
    const std::bitset<256> x = a.a ? a.a->bits : std::bitset<256>();
    const std::bitset<256> y = b.a ? b.a->bits : std::bitset<256>();
    switch (op) {
      case TBinOp::Add: out.a->bits = x | y; break;
      // Difference drops the members of y: [1,2] - [2,3] leaves [1]. Operators other than Add and
      // Sub fall through to the intersection.
      case TBinOp::Sub: out.a->bits = x & ~y; break;
      default: out.a->bits = x & y; break;
    }
    return out;
  }
  TBinOp op;
};

}  // namespace

// wide chooses between 64-bit results and results wrapped to 32 bits; t is only the type the node
// reports, so the two must agree.
TExprPtr MakeIntBinary(TBinOp op, bool wide, const TType* t, TSourcePos p, TExprPtr l, TExprPtr r) {
  if (wide) return IntBinaryFor<true>(op, t, p, std::move(l), std::move(r));
  return IntBinaryFor<false>(op, t, p, std::move(l), std::move(r));
}

TExprPtr MakeRealBinary(TBinOp op, TSourcePos p, TExprPtr l, TExprPtr r) {
  const TType* t = &types::kReal;
  switch (op) {
    case TBinOp::Add: return std::make_unique<TRealBinary<TBinOp::Add>>(t, p, std::move(l), std::move(r));
    case TBinOp::Sub: return std::make_unique<TRealBinary<TBinOp::Sub>>(t, p, std::move(l), std::move(r));
    case TBinOp::Mul: return std::make_unique<TRealBinary<TBinOp::Mul>>(t, p, std::move(l), std::move(r));
    case TBinOp::Divide: return std::make_unique<TRealBinary<TBinOp::Divide>>(t, p, std::move(l), std::move(r));
    default: throw std::logic_error("not a real operator");
  }
}

TExprPtr MakeBoolBinary(TBinOp op, bool shortCircuit, TSourcePos p, TExprPtr l, TExprPtr r) {
  // Xor needs both operands whatever the left one is, so it uses the version that evaluates both.
  if (shortCircuit && op != TBinOp::Xor) return std::make_unique<TBoolBinary<true>>(op, p, std::move(l), std::move(r));
  return std::make_unique<TBoolBinary<false>>(op, p, std::move(l), std::move(r));
}

TExprPtr MakeIntCompare(TBinOp op, TSourcePos p, TExprPtr l, TExprPtr r) {
  switch (op) {
    case TBinOp::Eq: return IntCompareOf<TBinOp::Eq>(p, std::move(l), std::move(r));
    case TBinOp::Ne: return IntCompareOf<TBinOp::Ne>(p, std::move(l), std::move(r));
    case TBinOp::Lt: return IntCompareOf<TBinOp::Lt>(p, std::move(l), std::move(r));
    case TBinOp::Le: return IntCompareOf<TBinOp::Le>(p, std::move(l), std::move(r));
    case TBinOp::Gt: return IntCompareOf<TBinOp::Gt>(p, std::move(l), std::move(r));
    default: return IntCompareOf<TBinOp::Ge>(p, std::move(l), std::move(r));
  }
}

TExprPtr MakeRealCompare(TBinOp op, TSourcePos p, TExprPtr l, TExprPtr r) {
  return std::make_unique<TRealCompare>(op, p, std::move(l), std::move(r));
}

TExprPtr MakeStrCompare(TBinOp op, TSourcePos p, TExprPtr l, TExprPtr r) {
  return std::make_unique<TStrCompare>(op, p, std::move(l), std::move(r));
}

TExprPtr MakeSetCompare(TBinOp op, TSourcePos p, TExprPtr l, TExprPtr r) {
  return std::make_unique<TSetCompare>(op, p, std::move(l), std::move(r));
}

TExprPtr MakeSetBinary(TBinOp op, const TType* t, TSourcePos p, TExprPtr l, TExprPtr r) {
  return std::make_unique<TSetBinary>(op, t, p, std::move(l), std::move(r));
}

// ---- concatenation, membership, unary ------------------------------------

TConcatExpr::TConcatExpr(TSourcePos p, TExprPtr l, TExprPtr r)
    : TExpr(&types::kString, p), left(std::move(l)), right(std::move(r)) {
  depth = std::max(left->depth, right->depth) + 1;
  hasCall = left->hasCall || right->hasCall;
}

std::string TConcatExpr::EvalStr(TRunContext& ctx) const {
  // The left string becomes the buffer for the result, so in a chain such as a + b + c the text
  // built so far is extended instead of held in a separate string.
  std::string out = left->EvalStr(ctx);
  const TStrOperand tail(*right, ctx);
  // The joined length is checked before the append, so a result that is too long is refused before
  // it is built. 'ab' + 'cde' checks and charges 5.
  ctx.CheckStringLength(out.size() + tail->size(), pos);
  ctx.CountCopy(out.size() + tail->size(), pos);
  out += *tail;
  return out;
}

TInExpr::TInExpr(TSourcePos p, TExprPtr l, TExprPtr r)
    : TExpr(&types::kBoolean, p), left(std::move(l)), right(std::move(r)) {
  depth = std::max(left->depth, right->depth) + 1;
  hasCall = left->hasCall || right->hasCall;
}

std::int64_t TInExpr::EvalInt(TRunContext& ctx) const {
  const std::int64_t v = left->EvalInt(ctx);
  // A constant set is read in place in its node, which saves making a TValue for each test.
  if (right->IsConstant()) {
    const auto& set = static_cast<const TConstExpr&>(*right).value;
    // The range test must come first, because bitset::test throws std::out_of_range from 256 up. A
    // value outside 0..255 is simply not a member, so 300 in s is False and raises nothing.
    return v >= 0 && v < 256 && set.a && set.a->bits.test(static_cast<std::size_t>(v));
  }
  const TValue set = right->Eval(ctx);
  return v >= 0 && v < 256 && set.a && set.a->bits.test(static_cast<std::size_t>(v));
}

TUnaryExpr::TUnaryExpr(TUnaryOp o, const TType* t, TSourcePos p, TExprPtr e)
    : TExpr(t, p), op(o), operand(std::move(e)) {
  depth = operand->depth + 1;
  hasCall = operand->hasCall;
}

std::int64_t TUnaryExpr::EvalInt(TRunContext& ctx) const {
  const std::int64_t v = operand->EvalInt(ctx);
  switch (op) {
    // Negates by unsigned subtraction because the lowest 64-bit value has no positive counterpart;
    // WrapInt then fits the result to the integer kind of the node's type.
    case TUnaryOp::NegInt: return WrapInt(S(U(0) - U(v)), type->intKind);
    case TUnaryOp::NotBool: return v == 0 ? 1 : 0;
    case TUnaryOp::NotInt: return WrapInt(~v, type->intKind);
    default: return NarrowOrdinal(v, type);  // OrdinalCast
  }
}

double TUnaryExpr::EvalReal(TRunContext& ctx) const {
  if (op == TUnaryOp::IntToReal) return static_cast<double>(operand->EvalInt(ctx));
  return -operand->EvalReal(ctx);  // NegReal
}

std::string TUnaryExpr::EvalStr(TRunContext& ctx) const {
  // The result has exactly one byte, so character 0 gives a string of length 1, not an empty one.
  return std::string(1, static_cast<char>(operand->EvalInt(ctx)));  // CharToStr
}

// Builds a new set on each evaluation from single values and ranges; an item without a high bound
// is a range of one value.
TValue TSetExpr::Eval(TRunContext& ctx) const {
  TValue out;
  out.a = std::make_shared<TAggregate>();
  for (const TItem& item : items) {
    const std::int64_t lo = item.low->EvalInt(ctx);
    const std::int64_t hi = item.high ? item.high->EvalInt(ctx) : lo;
    if (lo < 0 || lo > 255 || hi < 0 || hi > 255) {
      // An empty range adds nothing even if its bounds are outside 0..255: 300..299 is skipped,
      // while 250..260 or a single 300 raises. Within the limits, a reversed range such as 9..5
      // makes the loop below run zero times.
      if (item.high && hi < lo) continue;
      TRunContext::ThrowText(TExceptionKind::OutOfRange, msg::kOutOfRange, pos);
    }
    for (std::int64_t v = lo; v <= hi; ++v) out.a->bits.set(static_cast<std::size_t>(v));
  }
  return out;
}

}  // namespace zkv::pascal
