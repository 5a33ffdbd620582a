// Turns what the parser recognises into typed nodes: resolves names to
// slots, checks and converts types, folds constants and lays out frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pascal/calls.h"
#include "pascal/expressions.h"
#include "pascal/lexer.h"
#include "pascal/program.h"
#include "pascal/scope.h"
#include "pascal/statements.h"

namespace zkv::pascal {

struct TBuiltin;
class THostFunctionTable;

// What an identifier means at the point where it is used.
struct TNameRef {
  enum class TKind : std::uint8_t { None, Symbol, Host, Builtin, WithField } kind = TKind::None;
  const TSymbol* symbol = nullptr;
  int hostSlot = -1;
  const TBuiltin* builtin = nullptr;
  int withIndex = -1;
  int field = -1;

  bool IsType() const { return kind == TKind::Symbol && symbol->kind == TSymbolKind::Type; }
  bool IsCallable() const {
    return kind == TKind::Host || kind == TKind::Builtin ||
           (kind == TKind::Symbol && symbol->kind == TSymbolKind::Routine);
  }
};

class TResolver {
 public:
  // Expressions deeper than this are refused so that evaluating and freeing
  // them cannot exhaust the native stack.
  static constexpr int kMaxExprDepth = 400;

  TResolver(TPascalProgram& program, const THostFunctionTable* hosts, const TPascalLimits& limits);

  [[noreturn]] static void Fail(TSourcePos pos, std::string_view text);

  const TPascalOptions& Options() const { return program_.options; }

  // ---- declarations
  void DeclareVariable(const TToken& name, const TType* type);
  void DeclareConstant(const TToken& name, TExprPtr value);
  void DeclareType(const TToken& name, const TType* type);
  const TType* LookupType(const TToken& name);
  const TType* MakeEnum(const std::vector<TToken>& names);
  const TType* MakeStaticArray(std::int64_t low, std::int64_t high, const TType* element, TSourcePos pos);
  const TType* MakeDynArray(const TType* element);
  const TType* MakeRecord(std::vector<TField> fields, TSourcePos pos);
  const TType* MakeSetType(const TType* base, TSourcePos pos);

  // ---- routines
  // Declares a routine or completes its forward declaration; returns the
  // routine whose body comes next (nullptr after `forward`).
  TRoutine* DeclareRoutine(TSignature sig, TSourcePos pos, bool isForward, bool hasParamList);
  void BeginBody(TRoutine* routine);
  void EndBody(TRoutine* routine, TStmtPtr body);
  void BeginMain(TSourcePos pos);  // pos: the main block's `begin`
  void EndMain(TStmtPtr body);
  void Finish();
  bool InRoutine() const { return current_ != nullptr; }

  // ---- names and expressions
  TNameRef Lookup(std::string_view name);
  TExprPtr MakeName(const TNameRef& ref, const TToken& tok);
  TExprPtr MakeCall(const TNameRef& ref, std::vector<TExprPtr> args, TSourcePos pos);
  // The cell to assign when a function assigns to its own name.
  TExprPtr FunctionResultFor(std::string_view name, TSourcePos pos);
  TExprPtr MakeTypeRef(const TType* type, TSourcePos pos);
  TExprPtr MakeCast(const TType* type, TExprPtr e, TSourcePos pos);
  TExprPtr MakeField(TExprPtr base, const TToken& name);
  TExprPtr MakeIndex(TExprPtr base, TExprPtr index, TSourcePos pos);
  TExprPtr MakeBinary(TBinOp op, TExprPtr l, TExprPtr r, TSourcePos pos);
  TExprPtr MakeNegate(TExprPtr e, TSourcePos pos);
  TExprPtr MakeNot(TExprPtr e, TSourcePos pos);
  TExprPtr MakeSet(std::vector<TSetExpr::TItem> items, TSourcePos pos);
  TExprPtr MakeInteger(std::int64_t v, TSourcePos pos);
  TExprPtr MakeReal(double v, TSourcePos pos);
  TExprPtr MakeString(std::string s, TSourcePos pos);

  // Converts e to the type t where the language allows it implicitly.
  TExprPtr Coerce(TExprPtr e, const TType* t, TSourcePos pos);
  // Same, with mismatches reported at the expression itself.
  TExprPtr Coerce(TExprPtr e, const TType* t) {
    const TSourcePos pos = e->pos;
    return Coerce(std::move(e), t, pos);
  }
  TExprPtr Condition(TExprPtr e);
  void RequireVariable(const TExpr& e, TSourcePos pos) const;
  void RequireWritable(const TExpr& e, TSourcePos pos) const;
  TExprPtr Fold(TExprPtr e);
  const TType* IntResult(const TType* a, const TType* b) const;

  // ---- statements
  TStmtPtr MakeAssign(TExprPtr target, TExprPtr value, TSourcePos pos);
  TStmtPtr MakeCallStmt(TExprPtr call, TSourcePos pos);
  TStmtPtr MakeFor(TExprPtr var, TExprPtr from, TExprPtr to, bool down, TStmtPtr body, TSourcePos pos);
  void CheckForVariable(const TExpr& var, TSourcePos pos);
  // While a for body is compiled its control variable may not be written:
  // the loop keeps its own counter, so the write would silently be lost.
  void BeginForBody(const TExpr& var) { forVariables_.push_back(&var); }
  void EndForBody() { forVariables_.pop_back(); }
  void RequireNotForVariable(const TExpr& target, TSourcePos pos) const;
  int BeginWith(const TExpr& record, TSourcePos pos);  // returns the ref slot
  void EndWith();
  void EnterLoop() { ++loopDepth_; }
  void LeaveLoop() { --loopDepth_; }
  bool InLoop() const { return loopDepth_ > 0; }
  std::int64_t ConstOrdinal(const TExpr& e, TSourcePos pos) const;

 private:
  TExprPtr Checked(TExprPtr e) const;
  TExprPtr Arithmetic(TBinOp op, TExprPtr l, TExprPtr r, TSourcePos pos);
  TExprPtr Comparison(TBinOp op, TExprPtr l, TExprPtr r, TSourcePos pos);
  TSymbol* Declare(const TToken& name, TSymbol symbol);
  bool TooManyCells(std::uint64_t cells) const;
  TType* NewType();
  std::vector<TExprPtr> CheckArgs(const TSignature& sig, std::vector<TExprPtr> args, TSourcePos pos);
  TRoutine& Frame();

  TPascalProgram& program_;
  const THostFunctionTable* hosts_;
  TPascalLimits limits_;
  TScope globals_;
  TScope locals_;
  TRoutine* current_ = nullptr;  // routine whose body is being compiled
  struct TWith {
    const TType* record;
    int refSlot;
  };
  std::vector<TWith> withs_;
  int loopDepth_ = 0;
  std::vector<const TExpr*> forVariables_;
  std::vector<const TType*> setTypes_;  // over ordinals other than enumerations
  std::unordered_map<const TType*, const TType*> enumSetTypes_;  // by base
  std::vector<const TSignature*> hostSignatures_;  // by host slot, copied on first use
};

}  // namespace zkv::pascal
