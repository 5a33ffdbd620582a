// TCatObjects: an owning, ordered list of nodes with a lookup by loose key.
//
// Lookups take the first node in document order whose key matches loosely
// (see key_compare.h). Short lists are scanned; long ones (thousands of
// siblings are common in generated configurations) keep a hash index that is
// extended lazily with the nodes appended since the last lookup, so a node's
// Name must be final before the next lookup on its list. Removal and rename
// drop the index; it is rebuilt on demand.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/text.h"

namespace zkv {

struct TCatYAMLNestedObject;

class TCatObjects {
 public:
  TCatObjects();
  ~TCatObjects();
  TCatObjects(TCatObjects&&) noexcept;
  TCatObjects& operator=(TCatObjects&&) noexcept;
  TCatObjects(const TCatObjects&) = delete;
  TCatObjects& operator=(const TCatObjects&) = delete;

  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  TCatYAMLNestedObject* operator[](std::size_t i) const noexcept { return items_[i].get(); }
  TCatYAMLNestedObject* front() const noexcept { return items_.front().get(); }
  TCatYAMLNestedObject* back() const noexcept { return items_.back().get(); }

  class const_iterator {
   public:
    using Inner = std::vector<std::unique_ptr<TCatYAMLNestedObject>>::const_iterator;
    explicit const_iterator(Inner it) : it_(it) {}
    TCatYAMLNestedObject* operator*() const { return it_->get(); }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return it_ == o.it_; }

   private:
    Inner it_;
  };
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

  TCatYAMLNestedObject* Append(std::unique_ptr<TCatYAMLNestedObject> node);
  // Removes and destroys the node at index i with its subtree.
  void RemoveAt(std::size_t i);
  // Moves every node out of the list (used to destroy deep trees without recursion).
  std::vector<std::unique_ptr<TCatYAMLNestedObject>> TakeAll() noexcept;
  // Call after a member's Name changed in place.
  void InvalidateIndex() noexcept { index_.reset(); }

  // First node whose Name matches `key` loosely, or nullptr.
  TCatYAMLNestedObject* FindLoose(std::string_view key) const;
  // First node whose Name equals `key` exactly, or nullptr.
  TCatYAMLNestedObject* FindExact(std::string_view key) const;
  // Index of `node` in the list, or -1.
  std::ptrdiff_t IndexOf(const TCatYAMLNestedObject* node) const noexcept;

 private:
  struct Index {
    std::unordered_map<std::string, TCatYAMLNestedObject*> loose;
    std::unordered_map<std::string, TCatYAMLNestedObject*, TTextHash, std::equal_to<>> exact;
    std::size_t indexed = 0;
  };
  static constexpr std::size_t kIndexThreshold = 16;
  void CatchUpIndex() const;

  std::vector<std::unique_ptr<TCatYAMLNestedObject>> items_;
  mutable std::unique_ptr<Index> index_;
};

}  // namespace zkv
