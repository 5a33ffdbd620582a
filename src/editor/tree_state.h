// TTreeState: which nodes of the tree were expanded, by place, so that a
// rebuild after an object change gives the engineer back the tree as it was
// instead of a collapsed one.
#pragma once

#include <string_view>
#include <vector>

#include "editor/tree_place.h"

namespace zkv::editor {

class TConfigTree;

class TTreeState {
 public:
  // Reads the expanded nodes of `tree`; holds no node, only places.
  static TTreeState Take(const TConfigTree& tree);
  // An object of `fileName` was renamed: the places at or below `oldPath`
  // now stand at `newPath`.
  void Rename(std::string_view fileName, std::string_view oldPath, std::string_view newPath);
  // Expands every remembered place that still exists in `tree`.
  void Restore(TConfigTree& tree) const;

  const std::vector<TTreePlace>& Expanded() const noexcept { return expanded_; }

 private:
  std::vector<TTreePlace> expanded_;
};

// The place of the node above `path` in the same file: the file's own node
// (empty path) for a node at the left margin.
TTreePlace ParentPlace(std::string_view fileName, std::string_view path);

}  // namespace zkv::editor
