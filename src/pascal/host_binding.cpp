/*
 * Implements the parts of a host call that convert or check values, and the table that holds the
 * callables. Setters and returns fit ordinals to the declared type, and strings are length-checked
 * and counted before they are stored. Add assigns a slot, and Find turns a name back into it.
 */
#include "pascal/host_binding.h"

#include <atomic>

#include "pascal/lexer.h"
#include "pascal/runtime.h"

namespace zkv::pascal {

double TPascalCall::GetReal(std::size_t i) const {
  const TType* t = sig_.params[i].type;
  return t->kind == TTypeKind::Real ? cells_[i]->r : static_cast<double>(cells_[i]->i);
}

void TPascalCall::SetInt(std::size_t i, std::int64_t v) { cells_[i]->i = NarrowOrdinal(v, sig_.params[i].type); }

void TPascalCall::SetString(std::size_t i, std::string v) {
  ctx_.CheckStringLength(v.size(), pos_);
  ctx_.CountCopy(v.size(), pos_);
  ctx_.StoreString(cells_[i]->s, std::move(v), pos_);
}

void TPascalCall::ReturnInt(std::int64_t v) { result_.i = NarrowOrdinal(v, sig_.result); }

void TPascalCall::ReturnString(std::string v) {
  ctx_.CheckStringLength(v.size(), pos_);
  ctx_.CountCopy(v.size(), pos_);
  result_.s = std::move(v);
}

void TPascalCall::Raise(std::string message) const {
  TRunContext::Throw(TExceptionKind::HostError, std::move(message), pos_);
}

THostFunctionTable::THostFunctionTable() {
  static std::atomic<std::uint64_t> next{1};
  // Atomic, so tables built on different threads still get distinct ids.
  id_ = next++;
}

int THostFunctionTable::Add(TSignature signature, THostFunction function) {
  if (byName_.count(signature.name) != 0) return -1;
  const int slot = static_cast<int>(entries_.size());
  // Only the stored entry may supply the map key: the argument's name has been moved from, and the
  // key is a view.
  const THostEntry& entry = entries_.emplace_back(THostEntry{std::move(signature), std::move(function)});
  byName_.emplace(entry.signature.name, slot);
  return slot;
}

int THostFunctionTable::Find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? -1 : it->second;
}

}  // namespace zkv::pascal
