// Runtime representation of values. Ordinals live in `i` and reals in `r`, so
// integer arithmetic never allocates; strings are byte strings; records,
// static arrays, dynamic arrays and sets keep their cells in a shared
// aggregate. Records, static arrays and sets are copied on assignment, dynamic
// arrays are shared (reference semantics).
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pascal/memory_budget.h"
#include "pascal/messages.h"

namespace zkv::pascal {

struct TType;
struct TAggregate;
class TWorkBudget;

struct TValue {
  std::int64_t i = 0;
  double r = 0;
  std::string s;
  std::shared_ptr<TAggregate> a;
};

struct TAggregate {
  TAggregate() = default;
  TAggregate(const TAggregate&) = delete;
  TAggregate& operator=(const TAggregate&) = delete;
  ~TAggregate();

  std::vector<TValue> items;
  std::bitset<256> bits;  // sets
  // The run's budget the cells and the strings stored in them are counted
  // against; none for the constants the compiler builds.
  TMemoryBudget* budget = nullptr;
  std::size_t charged = 0;  // bytes of the aggregate and its cells
};

// Where values made while a script runs are counted; at compile time there
// is no budget. pos is where a run over its budget stops.
struct TAllocation {
  TMemoryBudget* budget = nullptr;
  TSourcePos pos;
  TWorkBudget* work = nullptr;  // the cells and text written anew
};

// An aggregate with room for `cells` cells, counted against the budget before
// anything is allocated.
std::shared_ptr<TAggregate> NewAggregate(const TAllocation& at, std::size_t cells);

// Where a var parameter or a `with` record lives. `keep` holds the aggregate
// that owns *p so that the cell stays valid even if the script replaces the
// aggregate meanwhile (for example SetLength on the array it belongs to).
struct TRef {
  TValue* p = nullptr;
  std::shared_ptr<TAggregate> keep;
};

// The zero value of a type: records and static arrays get their cells.
TValue MakeDefault(const TType* t, const TAllocation& at = {});
// Copies a value of type t: aggregates with value semantics get new cells.
TValue CopyValue(const TValue& v, const TType* t, const TAllocation& at = {});

}  // namespace zkv::pascal
