// TCatObjects: an owning, ordered list of nodes with a lookup by key.
//
// Lookups take the first node in document order whose key matches (loosely,
// see key_compare.h, or exactly). Short lists are scanned; long ones (tens of
// thousands of siblings occur in generated configurations) keep an open-
// addressing index over the node names, extended lazily with the nodes
// appended since the last lookup, so a node's Name must be final before the
// next lookup on its list. Removal and rename drop the index; it is rebuilt on
// demand. An empty list costs one pointer: most nodes are leaves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zkv {

struct TCatYAMLNestedObject;

class TCatObjects {
 public:
  using Items = std::vector<std::unique_ptr<TCatYAMLNestedObject>>;

  TCatObjects() noexcept;
  ~TCatObjects();
  TCatObjects(TCatObjects&&) noexcept;
  TCatObjects& operator=(TCatObjects&&) noexcept;
  TCatObjects(const TCatObjects&) = delete;
  TCatObjects& operator=(const TCatObjects&) = delete;

  std::size_t size() const noexcept { return impl_ ? impl_->items.size() : 0; }
  bool empty() const noexcept { return size() == 0; }
  TCatYAMLNestedObject* operator[](std::size_t i) const noexcept { return impl_->items[i].get(); }
  TCatYAMLNestedObject* front() const noexcept { return impl_->items.front().get(); }
  TCatYAMLNestedObject* back() const noexcept { return impl_->items.back().get(); }

  class const_iterator {
   public:
    explicit const_iterator(Items::const_iterator it) : it_(it) {}
    TCatYAMLNestedObject* operator*() const { return it_->get(); }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }

   private:
    Items::const_iterator it_;
  };
  const_iterator begin() const { return const_iterator(ItemsOrEmpty().begin()); }
  const_iterator end() const { return const_iterator(ItemsOrEmpty().end()); }

  TCatYAMLNestedObject* Append(std::unique_ptr<TCatYAMLNestedObject> node);
  // Removes and destroys the node at index i with its subtree.
  void RemoveAt(std::size_t i);
  // Moves every node out of the list (used to destroy deep trees without recursion).
  Items TakeAll() noexcept;
  // Call after a member's Name changed in place.
  void InvalidateIndex() noexcept;

  // First node whose Name matches `key` loosely, or nullptr.
  TCatYAMLNestedObject* FindLoose(std::string_view key) const;
  // First node whose Name equals `key` exactly, or nullptr.
  TCatYAMLNestedObject* FindExact(std::string_view key) const;
  // Index of `node` in the list, or -1.
  std::ptrdiff_t IndexOf(const TCatYAMLNestedObject* node) const noexcept;

 private:
  // Slots hold node pointers with their key hashes; the first node of each key wins.
  struct NameIndex {
    std::vector<TCatYAMLNestedObject*> slots;
    std::vector<std::uint32_t> hashes;
    std::size_t used = 0;
    std::size_t indexed = 0;  // items[0, indexed) are in the index
  };
  struct Impl {
    static void* operator new(std::size_t size);  // from the small-object pool, like the nodes
    static void operator delete(void* impl) noexcept;
    Items items;
    std::unique_ptr<NameIndex> loose;
    std::unique_ptr<NameIndex> exact;
  };
  static constexpr std::size_t kIndexThreshold = 16;
  static const Items& EmptyItems();
  const Items& ItemsOrEmpty() const noexcept { return impl_ ? impl_->items : EmptyItems(); }
  template <bool Loose>
  TCatYAMLNestedObject* Lookup(std::unique_ptr<NameIndex>& index, std::string_view key) const;

  std::unique_ptr<Impl> impl_;
};

// Follows `path` from `roots`, segment by segment, each matched loosely (the
// first match in document order). A path ending in ":" ends with the segment
// before it. nullptr when a segment is missing or the path is empty;
// `lastSegment`, when given, gets the segment matched last.
TCatYAMLNestedObject* WalkLoose(const TCatObjects& roots, std::string_view path,
                                std::string_view* lastSegment = nullptr);

}  // namespace zkv
