/*
 * Keeps the expanded nodes as places, not pointers, so the memory outlives a rebuild that frees
 * the nodes. Take has to run before that rebuild, Rename then moves the stored paths to an
 * object's new name, and Restore looks each place up in the new tree.
 */
#include "editor/tree_state.h"

#include <QTreeWidgetItem>
#include <string>

#include "editor/config_tree.h"

namespace zkv::editor {

TTreeState TTreeState::Take(const TConfigTree& tree) {
  TTreeState state;
  for (const TCatTreeMap& entry : tree.TreeMap()) {
    if (entry.TreeNode != nullptr && entry.TreeNode->isExpanded()) state.expanded_.push_back(tree.PlaceOf(entry.TreeNode));
  }
  return state;
}

void TTreeState::Rename(std::string_view fileName, std::string_view oldPath, std::string_view newPath) {
  for (TTreePlace& place : expanded_) {
    if (place.FileName != fileName) continue;
    const std::string_view path = place.Path;
    // A prefix counts only up to a segment's end: "vlan1" is no parent of "vlan12".
    const bool same = path == oldPath;
    const bool below = path.size() > oldPath.size() && path.substr(0, oldPath.size()) == oldPath &&
                       path[oldPath.size()] == ':';
    // With "a:b" renamed to "a:c", "a:b:d" becomes "a:c" plus ":d"; for the node itself the
    // appended rest is empty.
    if (same || below) place.Path = std::string(newPath) + std::string(path.substr(oldPath.size()));
  }
}

void TTreeState::Restore(TConfigTree& tree) const {
  for (const TTreePlace& place : expanded_) {
    if (QTreeWidgetItem* node = tree.FindPlace(place)) node->setExpanded(true);
  }
}

TTreePlace ParentPlace(std::string_view fileName, std::string_view path) {
  const std::size_t colon = path.rfind(':');
  return {std::string(fileName), colon == std::string_view::npos ? std::string() : std::string(path.substr(0, colon))};
}

}  // namespace zkv::editor
