// Statement nodes. Exec returns how control leaves the statement, so Break,
// Continue and Exit need no C++ exceptions; runtime errors do use them, which
// is what lets try/except and try/finally map onto C++ handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pascal/expressions.h"

namespace zkv::pascal {

enum class TFlow : std::uint8_t { Normal, Break, Continue, Exit };

class TStmt : public TPooledNode {
 public:
  explicit TStmt(TSourcePos p) : pos(p) {}
  virtual ~TStmt() = default;
  TStmt(const TStmt&) = delete;
  TStmt& operator=(const TStmt&) = delete;
  virtual TFlow Exec(TRunContext& ctx) const = 0;
  TSourcePos pos;
};
using TStmtPtr = std::unique_ptr<TStmt>;

class TBlockStmt final : public TStmt {
 public:
  using TStmt::TStmt;
  TFlow Exec(TRunContext& ctx) const override;
  std::vector<TStmtPtr> items;
};

// How a value reaches its cell, chosen from the target's type.
enum class TStoreKind : std::uint8_t { Ordinal, Real, String, Shared, Copy };
TStoreKind StoreKindOf(const TType* t);
// Stores the value of `value` (already of the target's type) into `cell`.
void StoreValue(TRunContext& ctx, TValue& cell, const TType* target, TStoreKind kind, const TExpr& value);

class TAssignStmt final : public TStmt {
 public:
  TAssignStmt(TSourcePos p, TExprPtr t, TExprPtr v);
  TFlow Exec(TRunContext& ctx) const override;
  TExprPtr target;
  TExprPtr value;
  TStoreKind kind;
};

// An ordinal stored into a plain local or global, the commonest statement of
// all: the cell is found directly, with nothing to keep alive meanwhile.
template <class Cell>
class TOrdinalStoreStmt final : public TStmt {
 public:
  TOrdinalStoreStmt(TSourcePos p, const TType* t, int s, TExprPtr v)
      : TStmt(p), type(t), slot(s), value(std::move(v)) {}
  TFlow Exec(TRunContext& ctx) const override {
    ctx.Tick(pos);
    const std::int64_t v = value->EvalInt(ctx);
    Cell::Cell(ctx, slot, nullptr).i = NarrowOrdinal(v, type);
    return TFlow::Normal;
  }
  const TType* type;
  int slot;
  TExprPtr value;
};

// s := s + tail, appended in place so that building text stays linear.
class TAppendStmt final : public TStmt {
 public:
  TAppendStmt(TSourcePos p, TExprPtr t, TExprPtr piece) : TStmt(p), target(std::move(t)), tail(std::move(piece)) {}
  TFlow Exec(TRunContext& ctx) const override;
  TExprPtr target;
  TExprPtr tail;
};

class TStrIndexAssign final : public TStmt {
 public:
  TStrIndexAssign(TSourcePos p, TExprPtr s, TExprPtr i, TExprPtr v)
      : TStmt(p), str(std::move(s)), index(std::move(i)), value(std::move(v)) {}
  TFlow Exec(TRunContext& ctx) const override;
  TExprPtr str;
  TExprPtr index;
  TExprPtr value;
};

class TCallStmt final : public TStmt {
 public:
  TCallStmt(TSourcePos p, TExprPtr c) : TStmt(p), call(std::move(c)) {}
  TFlow Exec(TRunContext& ctx) const override;
  TExprPtr call;
};

class TIfStmt final : public TStmt {
 public:
  using TStmt::TStmt;
  TFlow Exec(TRunContext& ctx) const override;
  TExprPtr cond;
  TStmtPtr then;
  TStmtPtr otherwise;
};

class TWhileStmt final : public TStmt {
 public:
  using TStmt::TStmt;
  TFlow Exec(TRunContext& ctx) const override;
  TExprPtr cond;
  TStmtPtr body;
};

class TRepeatStmt final : public TStmt {
 public:
  using TStmt::TStmt;
  TFlow Exec(TRunContext& ctx) const override;
  TStmtPtr body;
  TExprPtr cond;
};

class TForStmt final : public TStmt {
 public:
  using TStmt::TStmt;
  TFlow Exec(TRunContext& ctx) const override;
  TExprPtr var;
  TExprPtr from;
  TExprPtr to;
  bool down = false;
  TStmtPtr body;
};

class TCaseStmt final : public TStmt {
 public:
  using TStmt::TStmt;
  TFlow Exec(TRunContext& ctx) const override;
  struct TRange {
    std::int64_t low;
    std::int64_t high;
  };
  struct TBranch {
    std::vector<TRange> ranges;        // ordinal selector
    std::vector<std::string> strings;  // string selector
    TStmtPtr body;
  };
  TExprPtr selector;
  bool isString = false;
  std::vector<TBranch> branches;
  TStmtPtr otherwise;
};

class TJumpStmt final : public TStmt {
 public:
  TJumpStmt(TSourcePos p, TFlow f) : TStmt(p), flow(f) {}
  TFlow Exec(TRunContext& ctx) const override;
  TFlow flow;
};

class TTryStmt final : public TStmt {
 public:
  using TStmt::TStmt;
  TFlow Exec(TRunContext& ctx) const override;
  TStmtPtr body;
  TStmtPtr handler;  // except part, may be empty
  bool isFinally = false;
};

class TWithStmt final : public TStmt {
 public:
  using TStmt::TStmt;
  TFlow Exec(TRunContext& ctx) const override;
  TExprPtr record;
  int refSlot = 0;
  TStmtPtr body;
};

}  // namespace zkv::pascal
