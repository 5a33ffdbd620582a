// TConfigTree: the tree view TreeView1 over the loaded configuration files
// and its TreeMap. Only nodes with children and list items appear (the items
// of a list at the left margin below it, the others beside their list);
// leaf parameters belong to the parameter panel.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "editor/tree_map.h"
#include "editor/tree_place.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace zkv {
class TYAMLFile;
}

namespace zkv::editor {

class TConfigTree : public QObject {
 public:
  // Called with the entry of the tree node whose parameters are to be shown.
  using ShowNodeHandler = std::function<void(const TCatTreeMap&)>;

  // Owned by `view`, as a child object.
  explicit TConfigTree(QTreeWidget& view);
  TConfigTree(const TConfigTree&) = delete;
  TConfigTree& operator=(const TConfigTree&) = delete;

  // Fired whenever the current node changes, by mouse or keyboard, and on a
  // click on the node already current: what the panel shows and what the
  // tree buttons act on never part.
  void SetShowNode(ShowNodeHandler handler) { showNode_ = std::move(handler); }

  // Appends the tree nodes of one file at the end of the root level and
  // their entries at the end of the map.
  void BuildTree(const TYAMLFile& file);
  // Deletes every tree node and empties the map.
  void Clear();
  // Clear, then BuildTree for every file in order: nothing selected, every
  // node collapsed.
  void RebuildTrees(const std::vector<std::unique_ptr<TYAMLFile>>& files);

  const TTreeMap& TreeMap() const noexcept { return map_; }
  const TCatTreeMap* FindMapByTreeNode(const QTreeWidgetItem* node) const { return map_.FindMapByTreeNode(node); }
  const TCatTreeMap* FindMapByPath(std::string_view path) const { return map_.FindMapByPath(path); }
  // The entry of the current tree node, nullptr when none is current.
  const TCatTreeMap* CurrentEntry() const;
  bool IsEmpty() const noexcept { return map_.empty(); }
  // Whether every file still has the structure the tree was built from: a
  // script that added, deleted or renamed a node since has left entries that
  // point at freed nodes. Compares the files by address only.
  bool IsCurrent(const std::vector<std::unique_ptr<TYAMLFile>>& files) const;
  // The place `node` stands for (read from its entry, which holds it by
  // value); empty when it has no entry.
  TTreePlace PlaceOf(const QTreeWidgetItem* node) const;
  // The tree node of a place; nullptr when the place no longer exists.
  QTreeWidgetItem* FindPlace(const TTreePlace& place) const;
  // Makes `node` current (its branch expanded) without showing it: the
  // panel already shows it, or the user chose to stay where they were.
  void SetCurrentNodeSilently(QTreeWidgetItem* node);
  const std::vector<QIcon>& ImageList3() const noexcept { return imageList3_; }

  // Shows only the nodes whose caption or key, or the key or value of one of
  // whose parameters, holds `text` (any letter case), with their ancestors,
  // expanded; an empty text shows every node with the expansion it had before
  // the filter. A tree built again keeps the filter.
  void SetFilter(const QString& text);
  const QString& Filter() const noexcept { return filter_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CurrentNodeChanged(QTreeWidgetItem* current);
  void TreeView1Click(QTreeWidgetItem* item);
  void ShowNode(QTreeWidgetItem* item);
  void SetImage(QTreeWidgetItem* item, int iconIndex) const;
  // The images drawn again for the view's palette, on every node that has one.
  void RedrawImages();
  bool CaptionIsCut(const QTreeWidgetItem& item) const;
  // Whether `item` or a node below it holds the filter; hides the others.
  bool FilterBranch(QTreeWidgetItem* item);
  bool EntryHoldsFilter(const QTreeWidgetItem& item) const;
  void ApplyFilter();

  QTreeWidget& view_;
  TTreeMap map_;
  // The structure generation of each file the tree shows, when it was built.
  std::vector<std::pair<const TYAMLFile*, std::uint64_t>> builtFrom_;
  std::vector<QIcon> imageList3_;
  ShowNodeHandler showNode_;
  // A press that changes the current node has shown it already; the click
  // that ends the press must not show it a second time.
  bool currentChangedSincePress_ = false;
  QString filter_;
  // Where the engineer had the tree open before filtering.
  std::vector<TTreePlace> expandedBeforeFilter_;
};

}  // namespace zkv::editor
