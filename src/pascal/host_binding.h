// How C++ code is called from scripts: a host function (or a built-in with a
// fixed signature) receives a TPascalCall that reads its arguments by index,
// writes its var parameters and sets its result. Arguments already have the
// declared parameter types when the callable sees them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <deque>
#include <unordered_map>

#include "pascal/lexer.h"
#include "pascal/messages.h"
#include "pascal/signature.h"
#include "pascal/value.h"

namespace zkv::pascal {

class TRunContext;

class TPascalCall {
 public:
  TPascalCall(const TSignature& sig, TValue* const* cells, TValue& result, TRunContext& ctx, TSourcePos pos)
      : sig_(sig), cells_(cells), result_(result), ctx_(ctx), pos_(pos) {}

  std::size_t ArgCount() const { return sig_.params.size(); }
  std::int64_t GetInt(std::size_t i) const { return cells_[i]->i; }
  bool GetBool(std::size_t i) const { return cells_[i]->i != 0; }
  char GetChar(std::size_t i) const { return static_cast<char>(cells_[i]->i); }
  double GetReal(std::size_t i) const;
  const std::string& GetString(std::size_t i) const { return cells_[i]->s; }

  // Var and out parameters; the value is wrapped to the declared type.
  void SetInt(std::size_t i, std::int64_t v);
  void SetBool(std::size_t i, bool v) { SetInt(i, v ? 1 : 0); }
  void SetReal(std::size_t i, double v) { cells_[i]->r = v; }
  void SetString(std::size_t i, std::string v);

  void ReturnInt(std::int64_t v);
  void ReturnBool(bool v) { ReturnInt(v ? 1 : 0); }
  void ReturnReal(double v) { result_.r = v; }
  void ReturnString(std::string v);

  // Stops the call with an error the script can catch with try/except.
  [[noreturn]] void Raise(std::string message) const;

  TValue& Arg(std::size_t i) const { return *cells_[i]; }
  TValue& Result() const { return result_; }
  const TSignature& Signature() const { return sig_; }
  TRunContext& Context() const { return ctx_; }
  TSourcePos Pos() const { return pos_; }

 private:
  const TSignature& sig_;
  TValue* const* cells_;
  TValue& result_;
  TRunContext& ctx_;
  TSourcePos pos_;
};

using THostFunction = std::function<void(TPascalCall&)>;

struct THostEntry {
  TSignature signature;
  THostFunction function;
};

// Host functions of one engine. Slots only grow, so a compiled program that
// refers to slot k keeps meaning the same function.
class THostFunctionTable {
 public:
  THostFunctionTable();
  // Returns the slot, or -1 when the name is taken.
  int Add(TSignature signature, THostFunction function);
  int Find(std::string_view name) const;
  const THostEntry& At(int slot) const { return entries_[static_cast<std::size_t>(slot)]; }
  std::size_t Size() const { return entries_.size(); }
  std::uint64_t Id() const { return id_; }

 private:
  std::deque<THostEntry> entries_;  // stable, so byName_ can view the names
  std::unordered_map<std::string_view, int, TNameHash, TNameEqual> byName_;
  std::uint64_t id_;
};

}  // namespace zkv::pascal
