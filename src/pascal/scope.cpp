#include "pascal/scope.h"

#include "pascal/lexer.h"

namespace zkv::pascal {

TSymbol* TScope::Find(std::string_view name) {
  // Scopes of scripts hold a handful of names; a scan beats hashing here.
  for (TSymbol& s : symbols_) {
    if (SameName(s.name, name)) return &s;
  }
  return nullptr;
}

TSymbol* TScope::Add(TSymbol symbol) {
  if (Find(symbol.name) != nullptr) return nullptr;
  symbols_.push_back(std::move(symbol));
  return &symbols_.back();
}

}  // namespace zkv::pascal
