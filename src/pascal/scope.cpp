#include "pascal/scope.h"

namespace zkv::pascal {

TSymbol* TScope::Find(std::string_view name) {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

TSymbol* TScope::Add(TSymbol symbol) {
  if (Find(symbol.name) != nullptr) return nullptr;
  TSymbol& added = symbols_.emplace_back(std::move(symbol));
  byName_.emplace(added.name, &added);
  return &added;
}

}  // namespace zkv::pascal
