// Expression nodes. The resolver builds them with every name already turned
// into a slot and every type known, so evaluation is a walk over typed nodes:
// ordinals go through EvalInt, reals through EvalReal and strings through
// EvalStr without boxing; Eval carries everything else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pascal/messages.h"
#include "pascal/node_pool.h"
#include "pascal/runtime.h"
#include "pascal/types.h"
#include "pascal/value.h"

namespace zkv::pascal {

class TExpr;
using TExprPtr = std::unique_ptr<TExpr>;

class TExpr : public TPooledNode {
 public:
  TExpr(const TType* t, TSourcePos p) : type(t), pos(p) {}
  virtual ~TExpr() = default;
  TExpr(const TExpr&) = delete;
  TExpr& operator=(const TExpr&) = delete;

  virtual std::int64_t EvalInt(TRunContext& ctx) const { return Eval(ctx).i; }
  virtual double EvalReal(TRunContext& ctx) const { return Eval(ctx).r; }
  virtual std::string EvalStr(TRunContext& ctx) const { return std::move(Eval(ctx).s); }
  // A node must override Eval or the Eval* method of its type's family.
  virtual TValue Eval(TRunContext& ctx) const;
  // Text stored in a variable, borrowed to spare a copy; nullptr for computed text.
  virtual const std::string* PeekStr(TRunContext&) const { return nullptr; }
  virtual bool IsLValue() const { return false; }
  // The storage cell of an lvalue; `keep` receives the aggregate that owns it.
  virtual TValue& Ref(TRunContext& ctx, std::shared_ptr<TAggregate>* keep) const;
  virtual bool IsConstant() const { return false; }
  // Only a plain local or global variable can control a for loop.
  virtual bool IsSimpleVariable() const { return false; }
  // Calls may stand alone as statements.
  virtual bool IsCall() const { return false; }

  const TType* type;
  TSourcePos pos;
  bool readOnly = false;  // const parameters and anything inside them
  int depth = 1;         // height of the tree below, capped by the resolver
  bool hasCall = false;  // some call below may change variables
};

// A type name where a built-in accepts one, as in High(Integer); it has no
// value, so every other use of it is a type mismatch.
class TTypeRefExpr final : public TExpr {
 public:
  TTypeRefExpr(const TType* t, TSourcePos p) : TExpr(&types::kVoid, p), referenced(t) {}
  const TType* referenced;
};

// Reads a string operand without copying when it is a variable.
class TStrOperand {
 public:
  TStrOperand(const TExpr& e, TRunContext& ctx) : ptr_(e.PeekStr(ctx)) {
    if (ptr_ == nullptr) {
      tmp_ = e.EvalStr(ctx);
      ptr_ = &tmp_;
    }
  }
  const std::string& operator*() const { return *ptr_; }
  const std::string* operator->() const { return ptr_; }

 private:
  const std::string* ptr_;
  std::string tmp_;
};

class TConstExpr final : public TExpr {
 public:
  TConstExpr(const TType* t, TSourcePos p, TValue v) : TExpr(t, p), value(std::move(v)) {}
  std::int64_t EvalInt(TRunContext&) const override { return value.i; }
  double EvalReal(TRunContext&) const override { return value.r; }
  std::string EvalStr(TRunContext& ctx) const override {
    ctx.CountCopy(value.s.size(), pos);
    return value.s;
  }
  TValue Eval(TRunContext&) const override { return CopyValue(value, type); }
  const std::string* PeekStr(TRunContext&) const override { return &value.s; }
  bool IsConstant() const override { return true; }

  TValue value;
};

// Variables: the three ways a name reaches its cell.
struct TLocalCell {
  static TValue& Cell(TRunContext& ctx, int slot, std::shared_ptr<TAggregate>*) { return ctx.frame[slot]; }
  static constexpr bool kSimple = true;
};
struct TGlobalCell {
  static TValue& Cell(TRunContext& ctx, int slot, std::shared_ptr<TAggregate>*) {
    return ctx.globals[static_cast<std::size_t>(slot)];
  }
  static constexpr bool kSimple = true;
};
struct TRefCell {
  static TValue& Cell(TRunContext& ctx, int slot, std::shared_ptr<TAggregate>* keep) {
    TRef& r = ctx.refs[ctx.refBase + static_cast<std::size_t>(slot)];
    if (keep != nullptr) *keep = r.keep;
    return *r.p;
  }
  static constexpr bool kSimple = false;
};

template <class Cell>
class TVarExpr final : public TExpr {
 public:
  TVarExpr(const TType* t, TSourcePos p, int s) : TExpr(t, p), slot(s) {}
  std::int64_t EvalInt(TRunContext& ctx) const override { return Cell::Cell(ctx, slot, nullptr).i; }
  double EvalReal(TRunContext& ctx) const override { return Cell::Cell(ctx, slot, nullptr).r; }
  std::string EvalStr(TRunContext& ctx) const override {
    const std::string& s = Cell::Cell(ctx, slot, nullptr).s;
    ctx.CountCopy(s.size(), pos);
    return s;
  }
  TValue Eval(TRunContext& ctx) const override { return Cell::Cell(ctx, slot, nullptr); }
  const std::string* PeekStr(TRunContext& ctx) const override { return &Cell::Cell(ctx, slot, nullptr).s; }
  bool IsLValue() const override { return true; }
  TValue& Ref(TRunContext& ctx, std::shared_ptr<TAggregate>* keep) const override {
    return Cell::Cell(ctx, slot, keep);
  }
  bool IsSimpleVariable() const override { return Cell::kSimple; }

  int slot;
};
using TLocalVar = TVarExpr<TLocalCell>;
using TGlobalVar = TVarExpr<TGlobalCell>;
using TRefVar = TVarExpr<TRefCell>;

// Record field, static array element and dynamic array element share the
// shape "find the owning aggregate, then a cell in it".
class TCellExpr : public TExpr {
 public:
  TCellExpr(const TType* t, TSourcePos p, TExprPtr b);
  std::int64_t EvalInt(TRunContext& ctx) const override;
  double EvalReal(TRunContext& ctx) const override;
  std::string EvalStr(TRunContext& ctx) const override;
  TValue Eval(TRunContext& ctx) const override;
  // No PeekStr: a call in another operand may resize the owning array and
  // free the element, so cells are always read by copy.
  bool IsLValue() const override { return base->IsLValue(); }
  TValue& Ref(TRunContext& ctx, std::shared_ptr<TAggregate>* keep) const override;

  TExprPtr base;

 protected:
  // The cell inside `owner`, after checking any index.
  virtual TValue& Pick(TRunContext& ctx, const std::shared_ptr<TAggregate>& owner) const = 0;

 private:
  TValue& Locate(TRunContext& ctx, std::shared_ptr<TAggregate>& holder) const;
};

class TFieldExpr final : public TCellExpr {
 public:
  TFieldExpr(const TType* t, TSourcePos p, TExprPtr b, int f) : TCellExpr(t, p, std::move(b)), field(f) {}
  int field;

 protected:
  TValue& Pick(TRunContext& ctx, const std::shared_ptr<TAggregate>& owner) const override;
};

class TIndexExpr final : public TCellExpr {
 public:
  TIndexExpr(const TType* t, TSourcePos p, TExprPtr b, TExprPtr i, std::int64_t lo, std::int64_t hi, bool dyn);
  TExprPtr index;
  std::int64_t low;
  std::int64_t high;
  bool dynamic;

 protected:
  TValue& Pick(TRunContext& ctx, const std::shared_ptr<TAggregate>& owner) const override;
};

// s[i] as a value; writing goes through TStrIndexAssign.
class TStrIndexExpr final : public TExpr {
 public:
  TStrIndexExpr(TSourcePos p, TExprPtr s, TExprPtr i);
  std::int64_t EvalInt(TRunContext& ctx) const override;
  TExprPtr str;
  TExprPtr index;
};

enum class TBinOp : std::uint8_t {
  Add, Sub, Mul, Divide, IntDiv, Mod, And, Or, Xor, Shl, Shr,
  Eq, Ne, Lt, Le, Gt, Ge, In,
};

// Builders used by the resolver; they pick the specialised node.
TExprPtr MakeIntBinary(TBinOp op, bool wide, const TType* t, TSourcePos p, TExprPtr l, TExprPtr r);
TExprPtr MakeRealBinary(TBinOp op, TSourcePos p, TExprPtr l, TExprPtr r);
TExprPtr MakeBoolBinary(TBinOp op, bool shortCircuit, TSourcePos p, TExprPtr l, TExprPtr r);
TExprPtr MakeIntCompare(TBinOp op, TSourcePos p, TExprPtr l, TExprPtr r);
TExprPtr MakeRealCompare(TBinOp op, TSourcePos p, TExprPtr l, TExprPtr r);
TExprPtr MakeStrCompare(TBinOp op, TSourcePos p, TExprPtr l, TExprPtr r);
TExprPtr MakeSetCompare(TBinOp op, TSourcePos p, TExprPtr l, TExprPtr r);
TExprPtr MakeSetBinary(TBinOp op, const TType* t, TSourcePos p, TExprPtr l, TExprPtr r);

class TConcatExpr final : public TExpr {
 public:
  TConcatExpr(TSourcePos p, TExprPtr l, TExprPtr r);
  std::string EvalStr(TRunContext& ctx) const override;
  TExprPtr left;
  TExprPtr right;
};

class TInExpr final : public TExpr {
 public:
  TInExpr(TSourcePos p, TExprPtr l, TExprPtr r);
  std::int64_t EvalInt(TRunContext& ctx) const override;
  TExprPtr left;
  TExprPtr right;
};

enum class TUnaryOp : std::uint8_t { NegInt, NegReal, NotBool, NotInt, IntToReal, CharToStr, OrdinalCast };

class TUnaryExpr final : public TExpr {
 public:
  TUnaryExpr(TUnaryOp o, const TType* t, TSourcePos p, TExprPtr e);
  std::int64_t EvalInt(TRunContext& ctx) const override;
  double EvalReal(TRunContext& ctx) const override;
  std::string EvalStr(TRunContext& ctx) const override;
  TUnaryOp op;
  TExprPtr operand;
};

// [a, b..c] with elements of an ordinal type in 0..255.
class TSetExpr final : public TExpr {
 public:
  TSetExpr(const TType* t, TSourcePos p) : TExpr(t, p) {}
  TValue Eval(TRunContext& ctx) const override;
  struct TItem {
    TExprPtr low;
    TExprPtr high;  // null for a single element
  };
  std::vector<TItem> items;
};

}  // namespace zkv::pascal
