// TCatTreeMap: one entry of the table between the tree view's nodes and the
// configuration nodes or list items they stand for.
#pragma once

#include <cstdint>
#include <string>

#include "model/text.h"

class QTreeWidgetItem;

namespace zkv {
struct TCatYAMLNestedObject;
struct TCatYAMLCollection;
}  // namespace zkv

namespace zkv::editor {

struct TCatTreeMap {
  // The node path as the file's path list spells it; for a list item, the
  // path of the node that owns the list. Editor operations take paths from
  // here: a node's own Path field is empty for top-level nodes and goes
  // stale below a renamed node.
  // Empty for the entry that stands for the file's top-level parameters.
  TText Path;
  std::int32_t Level = 0;                    // segments of Path
  QTreeWidgetItem* TreeNode = nullptr;       // owned by the tree view
  TCatYAMLNestedObject* Node = nullptr;      // set unless IsListItem or the file's entry; owned by its file
  TCatYAMLCollection* ListItem = nullptr;    // set when IsListItem; owned by its file
  bool IsListItem = false;
  std::string FileName;
  std::int32_t ListItemId = -1;              // the list item's id when IsListItem
};

}  // namespace zkv::editor
