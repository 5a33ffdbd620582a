// The main window keeps the engineer's place across a rebuild of the tree:
// the nodes that were expanded stay expanded, and the node an object change
// was about (the new or renamed object, the parent of a deleted one) is
// selected and shown in the panel.
#include <QTreeWidget>
#include <vector>

#include "app/main_window.h"
#include "editor/config_tree.h"
#include "editor/param_panel.h"
#include "model/nested_object.h"
#include "ui_main_window.h"

namespace zkv::app {

void Tfmain::RebuildTreesAt(const editor::TTreeState& state, const editor::TTreePlace& select) {
  RebuildTrees();
  state.Restore(*tree_);
  // The place may be gone (an undone addition): its nearest ancestor then.
  editor::TTreePlace place = select;
  QTreeWidgetItem* node = tree_->FindPlace(place);
  while (node == nullptr && !place.Path.empty()) {
    place = editor::ParentPlace(place.FileName, place.Path);
    node = tree_->FindPlace(place);
  }
  if (node == nullptr) return;
  tree_->SetCurrentNodeSilently(node);
  ui_->TreeView1->scrollToItem(node);
  ShowTreeNode(node);
}

std::size_t Tfmain::ParameterCount(const TCatYAMLNestedObject& object) {
  // Walked without recursion: a configuration may nest deeper than the stack.
  std::size_t count = 0;
  std::vector<const TCatYAMLNestedObject*> open{&object};
  while (!open.empty()) {
    const TCatYAMLNestedObject* node = open.back();
    open.pop_back();
    for (const TCatYAMLNestedObject* child : node->Children) {
      if (child->Children.empty()) {
        if (!child->Name.empty()) ++count;
      } else {
        open.push_back(child);
      }
    }
  }
  return count;
}

bool Tfmain::ConfirmDeleteObject(const QTreeWidgetItem& node, const TCatYAMLNestedObject& object) {
  const QString question = QString::fromStdString(windowTexts_.DeleteObjectQuestion)
                               .arg(node.text(0))
                               .arg(static_cast<qulonglong>(ParameterCount(object)));
  return Prompts().AskDeleteObject(this, Caption(), question);
}

}  // namespace zkv::app
