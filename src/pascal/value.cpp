/*
 * Creates, copies and destroys aggregates while keeping the memory budget in step. NewAggregate
 * charges the cells and notes the amount in the aggregate, and the destructor gives that back
 * together with the strings' heap bytes.
 */
#include "pascal/value.h"

#include "pascal/types.h"
#include "pascal/work_budget.h"

namespace zkv::pascal {

namespace {
// The aggregate and the control block make_shared puts in front of it.
constexpr std::size_t kAggregateOverhead = sizeof(TAggregate) + 16;
}  // namespace

// Strings are measured as they are now, so whoever changes text in a counted cell must have
// charged the difference. The budget must outlive the aggregate.
TAggregate::~TAggregate() {
  if (budget == nullptr) return;
  std::size_t bytes = charged;
  for (const TValue& v : items) bytes += HeapBytes(v.s);
  budget->Release(bytes);
}

std::shared_ptr<TAggregate> NewAggregate(const TAllocation& at, std::size_t cells) {
  const std::size_t bytes = kAggregateOverhead + cells * sizeof(TValue);
  if (at.budget != nullptr) ChargeOrHalt(*at.budget, bytes, at.pos);
  if (at.work != nullptr) at.work->CountCopy(bytes, at.pos);
  auto a = std::make_shared<TAggregate>();
  if (at.budget != nullptr) {
    a->budget = at.budget;
    a->charged = bytes;
  }
  a->items.reserve(cells);
  return a;
}

TValue MakeDefault(const TType* t, const TAllocation& at) {
  TValue v;
  switch (t->kind) {
    case TTypeKind::Record: {
      v.a = NewAggregate(at, t->fields.size());
      for (const TField& f : t->fields) v.a->items.push_back(MakeDefault(f.type, at));
      break;
    }
    case TTypeKind::StaticArray: {
      // Both bounds are inclusive: 1..3 gives 3 cells, and so does -1..1.
      const auto count = static_cast<std::size_t>(t->high - t->low + 1);
      v.a = NewAggregate(at, count);
      // Each such element needs an aggregate of its own; a plain resize would leave them without
      // cells.
      if (t->element->IsValueAggregate()) {
        for (std::size_t k = 0; k < count; ++k) v.a->items.push_back(MakeDefault(t->element, at));
      } else {
        v.a->items.resize(count);
      }
      break;
    }
    case TTypeKind::Set:
    case TTypeKind::EmptySet: v.a = NewAggregate(at, 0); break;
    default: break;
  }
  return v;
}

TValue CopyValue(const TValue& v, const TType* t, const TAllocation& at) {
  // Dynamic arrays leave here too, so the result shares their cells.
  if (!t->IsValueAggregate() || !v.a) return v;
  TValue out;
  // A set keeps its members in bits and has no cells to copy.
  const std::size_t count = t->kind == TTypeKind::Set ? 0 : v.a->items.size();
  out.a = NewAggregate(at, count);
  out.a->bits = v.a->bits;
  for (std::size_t k = 0; k < count; ++k) {
    const TType* cell = t->kind == TTypeKind::Record ? t->fields[k].type : t->element;
    TValue copy = CopyValue(v.a->items[k], cell, at);
    // The copied text now lives in a counted cell.
    if (at.budget != nullptr) ChargeOrHalt(*at.budget, HeapBytes(copy.s), at.pos);
    if (at.work != nullptr) at.work->CountCopy(copy.s.size(), at.pos);
    out.a->items.push_back(std::move(copy));
  }
  return out;
}

}  // namespace zkv::pascal
