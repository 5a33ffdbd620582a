// TTreePlace: where a tree node stands in the configuration, by value: the
// file, the node path and, for a list item, its id. It outlives a rebuild of
// the tree, which frees every tree node and map entry, so that the node shown
// can be found again afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace zkv::editor {

struct TTreePlace {
  std::string FileName;
  std::string Path;              // empty: the file's top-level parameters
  std::int32_t ListItemId = -1;  // -1: the node itself, not one of its list items

  bool empty() const noexcept { return FileName.empty(); }
};

}  // namespace zkv::editor
