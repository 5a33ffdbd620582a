// TTreeMap: the ordered table of TCatTreeMap entries, one per tree node in
// the order the nodes were created, with indexes so that building a tree of
// tens of thousands of nodes stays linear.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/cat_tree_map.h"

namespace zkv::editor {

class TTreeMap {
 public:
  // Entries keep their address until Clear: callers may hold on to them
  // while more are appended.
  const TCatTreeMap& Append(TCatTreeMap entry);
  void Clear();

  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }
  const TCatTreeMap& operator[](std::size_t i) const { return entries_[i]; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // The first entry whose TreeNode is `node`, or nullptr.
  const TCatTreeMap* FindMapByTreeNode(const QTreeWidgetItem* node) const;
  // The first entry whose Path equals `path` exactly (case-sensitive), in any
  // file; for a node with list items, the node's own entry. nullptr if none.
  const TCatTreeMap* FindMapByPath(std::string_view path) const;
  // The same among the entries of the file named `fileName` only: two loaded
  // files may hold the same path.
  const TCatTreeMap* FindMapByPath(std::string_view fileName, std::string_view path) const;

 private:
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::deque<TCatTreeMap> entries_;
  struct PathChain {
    std::size_t first;
    std::size_t last;
  };
  // The entries of one path as a chain from the first: a node with many list
  // items has as many entries with its path.
  std::unordered_map<std::string, PathChain, StringHash, std::equal_to<>> byPath_;
  std::vector<std::size_t> nextSamePath_;
  std::unordered_map<const QTreeWidgetItem*, std::size_t> byTreeNode_;
};

}  // namespace zkv::editor
