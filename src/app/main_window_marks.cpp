// The window shows what differs from what was loaded, saved or sent: tree
// nodes in bold, and the labels of the panel's rows in bold. Bold reads in
// any palette, dark ones too, where a colour chosen here might not.
#include <QFont>
#include <QLabel>
#include <QTreeWidgetItem>

#include "app/main_window.h"
#include "editor/config_tree.h"
#include "editor/param_panel.h"

namespace zkv::app {
namespace {

template <typename T>
void SetBold(T& target, QFont font, bool bold, auto apply) {
  if (font.bold() == bold) return;
  font.setBold(bold);
  apply(target, font);
}

}  // namespace

void Tfmain::UpdateModifiedMarks() {
  if (tree_ == nullptr || panel_ == nullptr) return;
  marks_.Compute(baseline_.Texts(), set_);
  for (const editor::TCatTreeMap& entry : tree_->TreeMap()) {
    if (entry.TreeNode == nullptr) continue;
    // A list item's entry holds its list's path: the list's mark is not its own.
    const bool changed = !entry.IsListItem && marks_.Contains(entry.FileName, entry.Path.view());
    SetBold(*entry.TreeNode, entry.TreeNode->font(0), changed,
            [](QTreeWidgetItem& item, const QFont& font) { item.setFont(0, font); });
  }
  for (const editor::TParamRow& row : panel_->Rows()) {
    if (row.Label == nullptr) continue;
    const bool changed = marks_.Contains(panel_->CurrentFileName(), row.Path);
    // A label is as wide as its text: bold text needs the room.
    SetBold(*row.Label, row.Label->font(), changed, [](QLabel& label, const QFont& font) {
      label.setFont(font);
      label.adjustSize();
    });
  }
}

}  // namespace zkv::app
