// Names visible while compiling: one scope for the program, one for the
// routine being compiled, and record scopes opened by `with`.
#pragma once

#include <cstdint>
#include <string>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "pascal/lexer.h"

#include "pascal/types.h"
#include "pascal/value.h"

namespace zkv::pascal {

struct TRoutine;

enum class TSymbolKind : std::uint8_t { Variable, Constant, Type, Routine };
enum class TStorage : std::uint8_t { Global, Local, Ref };

struct TSymbol {
  std::string name;
  TSymbolKind kind = TSymbolKind::Variable;
  const TType* type = nullptr;
  TStorage storage = TStorage::Global;
  int slot = 0;
  bool readOnly = false;  // const parameters
  TValue value;           // constants
  TRoutine* routine = nullptr;
};

class TScope {
 public:
  TSymbol* Find(std::string_view name);
  // Returns nullptr when the name is already declared in this scope.
  TSymbol* Add(TSymbol symbol);
  void Clear() {
    byName_.clear();
    symbols_.clear();
  }

 private:
  std::deque<TSymbol> symbols_;  // pointers to symbols stay valid as scopes grow
  // Indexed so that compile time stays linear in the number of declarations
  // of a script that comes from a device; the keys view the names in symbols_.
  std::unordered_map<std::string_view, TSymbol*, TNameHash, TNameEqual> byName_;
};

}  // namespace zkv::pascal
