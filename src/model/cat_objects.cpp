/*
 * Keeps sibling nodes in document order and finds the first one with a given key, by a plain scan
 * below kIndexThreshold nodes and through a hash index from there on. Impl is created by the first
 * Append, and the lookups take a missing one as an empty list. The loose and the exact index are
 * filled separately, each by its own Lookup, and hold raw pointers to the nodes, so they must be
 * dropped before a node goes away. WalkLoose chains loose lookups down through each node's
 * Children.
 */
#include "model/cat_objects.h"

#include "model/key_compare.h"
#include "model/nested_object.h"
#include "model/small_object_pool.h"

namespace zkv {

namespace {

inline char UpperAscii(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// FNV-1a over the bytes, upper-cased and trimmed for the loose index.
template <bool Loose>
std::uint32_t KeyHash(std::string_view key) noexcept {
  // Keys that KeyEquals accepts as equal have to hash alike, since the probe compares names only
  // when the hashes agree; folding and trimming here must therefore keep step with
  // KeysMatchLoosely.
  if (Loose) key = TrimBlanks(key);
  std::uint32_t h = 2166136261u;
  for (char c : key) {
    h ^= static_cast<unsigned char>(Loose ? UpperAscii(c) : c);
    h *= 16777619u;
  }
  return h;
}

template <bool Loose>
bool KeyEquals(std::string_view a, std::string_view b) noexcept {
  return Loose ? KeysMatchLoosely(a, b) : a == b;
}

}  // namespace

void* TCatObjects::Impl::operator new(std::size_t size) { return pool::Allocate(size); }

void TCatObjects::Impl::operator delete(void* impl) noexcept { pool::Free(impl); }

TCatObjects::TCatObjects() noexcept = default;
TCatObjects::~TCatObjects() = default;
TCatObjects::TCatObjects(TCatObjects&&) noexcept = default;
TCatObjects& TCatObjects::operator=(TCatObjects&&) noexcept = default;

const TCatObjects::Items& TCatObjects::EmptyItems() {
  static const Items kEmpty;
  return kEmpty;
}

TCatYAMLNestedObject* TCatObjects::Append(std::unique_ptr<TCatYAMLNestedObject> node) {
  if (!impl_) {
    impl_ = std::make_unique<Impl>();
    impl_->items.reserve(4);  // most nodes with children have a few: one allocation, not three
  }
  // The indexes stay valid here: their indexed count now lags behind the list, and the next Lookup
  // adds the new node.
  impl_->items.push_back(std::move(node));
  return impl_->items.back().get();
}

void TCatObjects::RemoveAt(std::size_t i) {
  InvalidateIndex();
  Items& items = impl_->items;
  // Held until the function returns, so the node and its subtree are destroyed only after the list
  // has closed the gap.
  std::unique_ptr<TCatYAMLNestedObject> gone = std::move(items[i]);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
}

TCatObjects::Items TCatObjects::TakeAll() noexcept {
  if (!impl_) return Items();
  Items all = std::move(impl_->items);
  impl_.reset();
  return all;
}

void TCatObjects::InvalidateIndex() noexcept {
  if (!impl_) return;
  impl_->loose.reset();
  impl_->exact.reset();
}

template <bool Loose>
TCatYAMLNestedObject* TCatObjects::Lookup(std::unique_ptr<NameIndex>& index, std::string_view key) const {
  const Items& items = impl_->items;
  if (!index) index = std::make_unique<NameIndex>();
  NameIndex& ix = *index;

  // Linear probing: returns the slot holding the key, or the empty slot where it would go. The
  // mask needs a power-of-two table, and the loop ends only because grow keeps at least half of
  // the slots empty.
  auto probe = [&ix](std::string_view k, std::uint32_t h) -> std::size_t {
    const std::size_t mask = ix.slots.size() - 1;
    std::size_t i = h & mask;
    while (ix.slots[i] != nullptr) {
      if (ix.hashes[i] == h && KeyEquals<Loose>(ix.slots[i]->Name.view(), k)) return i;
      i = (i + 1) & mask;
    }
    return i;
  };
  auto grow = [&ix, &probe]() {
    std::vector<TCatYAMLNestedObject*> oldSlots = std::move(ix.slots);
    std::vector<std::uint32_t> oldHashes = std::move(ix.hashes);
    const std::size_t capacity = oldSlots.empty() ? 64 : oldSlots.size() * 2;
    ix.slots.assign(capacity, nullptr);
    ix.hashes.assign(capacity, 0);
    for (std::size_t i = 0; i < oldSlots.size(); ++i) {
      if (oldSlots[i] == nullptr) continue;
      // The stored hash is reused, and as the keys in the table are distinct, the probe ends on an
      // empty slot.
      const std::size_t at = probe(oldSlots[i]->Name.view(), oldHashes[i]);
      ix.slots[at] = oldSlots[i];
      ix.hashes[at] = oldHashes[i];
    }
  };

  for (; ix.indexed < items.size(); ++ix.indexed) {
    // Checked before probing, because an empty table has no slot to probe. The first node gives 2
    // > 0 and makes 64 slots; with 32 used, 33 * 2 = 66 > 64 doubles them to 128.
    if ((ix.used + 1) * 2 > ix.slots.size()) grow();
    TCatYAMLNestedObject* node = items[ix.indexed].get();
    const std::uint32_t h = KeyHash<Loose>(node->Name.view());
    const std::size_t at = probe(node->Name.view(), h);
    if (ix.slots[at] != nullptr) continue;  // an earlier sibling holds this key
    ix.slots[at] = node;
    ix.hashes[at] = h;
    ++ix.used;
  }
  if (ix.slots.empty()) return nullptr;
  return ix.slots[probe(key, KeyHash<Loose>(key))];
}

TCatYAMLNestedObject* TCatObjects::FindLoose(std::string_view key) const {
  if (!impl_) return nullptr;
  if (impl_->items.size() < kIndexThreshold) {
    for (const auto& n : impl_->items) {
      if (KeysMatchLoosely(n->Name.view(), key)) return n.get();
    }
    return nullptr;
  }
  return Lookup<true>(impl_->loose, key);
}

TCatYAMLNestedObject* TCatObjects::FindExact(std::string_view key) const {
  if (!impl_) return nullptr;
  if (impl_->items.size() < kIndexThreshold) {
    for (const auto& n : impl_->items) {
      if (n->Name.view() == key) return n.get();
    }
    return nullptr;
  }
  return Lookup<false>(impl_->exact, key);
}

std::ptrdiff_t TCatObjects::IndexOf(const TCatYAMLNestedObject* node) const noexcept {
  const Items& items = ItemsOrEmpty();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].get() == node) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

TCatYAMLNestedObject* WalkLoose(const TCatObjects& roots, std::string_view path, std::string_view* lastSegment) {
  TCatYAMLNestedObject* found = nullptr;
  const TCatObjects* list = &roots;
  std::string_view rest = path;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    // Without a colon the count is npos, so the segment is all that is left.
    const std::string_view segment = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    found = list->FindLoose(segment);
    if (found == nullptr) return nullptr;
    if (lastSegment != nullptr) *lastSegment = segment;
    list = &found->Children;
  }
  return found;
}

}  // namespace zkv
