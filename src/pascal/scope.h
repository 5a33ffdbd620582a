// Names visible while compiling: one scope for the program, one for the
// routine being compiled, and record scopes opened by `with`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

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

// Indexed so that compile time stays linear in the number of declarations of
// a script that comes from a device. The index is one flat open-addressing
// table: a lookup that misses (every declaration asks first) touches one
// cache line instead of a chain of nodes, and growing it moves no nodes.
class TScope {
 public:
  TSymbol* Find(std::string_view name);
  // Returns nullptr when the name is already declared in this scope.
  TSymbol* Add(TSymbol symbol);
  // Costs what the scope held, not what it once held: the routine scope is
  // cleared for every routine, and one routine with many locals must not
  // make all later ones slow.
  void Clear();

 private:
  // Eight bytes, half of a hash and a pointer: a large index stays in cache longer.
  struct TSlot {
    std::uint32_t tag = 0;     // high half of the name hash: most mismatches never touch a symbol
    std::uint32_t number = 0;  // 1 + the symbol's place in symbols_; 0: free
  };
  static constexpr std::size_t kFirstCapacity = 16;  // a power of two
  // At most half full: a name that is not there (every declaration checks
  // first) ends its probe after about two slots.
  static constexpr std::size_t kLoadNumerator = 1, kLoadDenominator = 2;

  // The slot holding name, or the free slot where it would go.
  TSlot& SlotFor(std::string_view name, std::uint32_t tag);
  void Grow();

  std::deque<TSymbol> symbols_;  // pointers to symbols stay valid as scopes grow
  std::vector<TSlot> slots_;     // a power of two in size
};

}  // namespace zkv::pascal
