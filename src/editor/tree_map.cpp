/*
 * Stores tree entries in the order added and indexes them by tree node and by path. Several files
 * may hold the same path, so entries with equal paths are linked by index into a chain, which the
 * lookup by file name walks.
 */
#include "editor/tree_map.h"

#include <utility>

namespace zkv::editor {

const TCatTreeMap& TTreeMap::Append(TCatTreeMap entry) {
  const std::size_t index = entries_.size();
  entries_.push_back(std::move(entry));
  const TCatTreeMap& added = entries_.back();
  nextSamePath_.push_back(kNone);
  // Entries 0, 4 and 7 with one path give first 0 and last 7, with links 0 to 4 to 7. Keeping
  // `last` lets an append skip the walk.
  const auto [chain, inserted] = byPath_.try_emplace(added.Path.str(), PathChain{index, index});
  if (!inserted) {
    nextSamePath_[chain->second.last] = index;
    chain->second.last = index;
  }
  byTreeNode_.try_emplace(added.TreeNode, index);
  return added;
}

void TTreeMap::Clear() {
  entries_.clear();
  byPath_.clear();
  nextSamePath_.clear();
  byTreeNode_.clear();
}

const TCatTreeMap* TTreeMap::FindMapByTreeNode(const QTreeWidgetItem* node) const {
  const auto it = byTreeNode_.find(node);
  return it == byTreeNode_.end() ? nullptr : &entries_[it->second];
}

const TCatTreeMap* TTreeMap::FindMapByPath(std::string_view path) const {
  const auto it = byPath_.find(path);
  // With the path in several files, the entry added first wins.
  return it == byPath_.end() ? nullptr : &entries_[it->second.first];
}

const TCatTreeMap* TTreeMap::FindMapByPath(std::string_view fileName, std::string_view path) const {
  const auto it = byPath_.find(path);
  if (it == byPath_.end()) return nullptr;
  for (std::size_t i = it->second.first; i != kNone; i = nextSamePath_[i]) {
    if (entries_[i].FileName == fileName) return &entries_[i];
  }
  return nullptr;
}

}  // namespace zkv::editor
