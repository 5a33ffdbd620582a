#include "pascal/scope.h"

#include <algorithm>

namespace zkv::pascal {

namespace {

// The name hash folded to 32 bits, keeping its high half, which every byte
// of the name has stirred.
std::uint32_t TagOf(std::string_view name) {
  const auto h = static_cast<std::uint64_t>(TNameHash{}(name));
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// The home slot of a tag (Fibonacci hashing spreads close tags apart). The
// table grows from the tags alone, without reading a symbol.
std::size_t HomeOf(std::uint32_t tag, std::size_t mask) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(tag) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

TScope::TSlot& TScope::SlotFor(std::string_view name, std::uint32_t tag) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = HomeOf(tag, mask);; k = (k + 1) & mask) {
    TSlot& slot = slots_[k];
    if (slot.number == 0 || (slot.tag == tag && SameName(symbols_[slot.number - 1].name, name))) return slot;
  }
}

TSymbol* TScope::Find(std::string_view name) {
  if (symbols_.empty()) return nullptr;
  const TSlot& slot = SlotFor(name, TagOf(name));
  return slot.number == 0 ? nullptr : &symbols_[slot.number - 1];
}

TSymbol* TScope::Add(TSymbol symbol) {
  if ((symbols_.size() + 1) * kLoadDenominator > slots_.size() * kLoadNumerator) Grow();
  const std::uint32_t tag = TagOf(symbol.name);
  TSlot& slot = SlotFor(symbol.name, tag);
  if (slot.number != 0) return nullptr;
  TSymbol& added = symbols_.emplace_back(std::move(symbol));
  slot = {tag, static_cast<std::uint32_t>(symbols_.size())};
  return &added;
}

void TScope::Grow() {
  std::vector<TSlot> old(std::max(kFirstCapacity, slots_.size() * 2));
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const TSlot& s : old) {
    if (s.number == 0) continue;
    std::size_t k = HomeOf(s.tag, mask);
    while (slots_[k].number != 0) k = (k + 1) & mask;
    slots_[k] = s;
  }
}

void TScope::Clear() {
  if (slots_.size() > kFirstCapacity) {
    slots_ = {};
  } else {
    std::fill(slots_.begin(), slots_.end(), TSlot{});
  }
  symbols_.clear();
}

}  // namespace zkv::pascal
