/*
 * Turns a refused charge into a TScriptHalt; the refused bytes stay uncounted.
 */
#include "pascal/memory_budget.h"

namespace zkv::pascal {

void ChargeOrHalt(TMemoryBudget& budget, std::size_t bytes, TSourcePos pos) {
  if (!budget.TryCharge(bytes)) throw TScriptHalt(msg::MemoryLimit(budget.Limit()), pos);
}

}  // namespace zkv::pascal
