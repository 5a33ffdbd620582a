#include "editor/config_tree.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "editor/image_list.h"
#include "editor/list_items.h"
#include "editor/tree_captions.h"
#include "model/yaml_file.h"

namespace zkv::editor {

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::int32_t SegmentCount(std::string_view path) {
  return static_cast<std::int32_t>(std::count(path.begin(), path.end(), ':')) + 1;
}

// The first `count` segments of `path`.
std::string_view LeadingSegments(std::string_view path, std::int32_t count) {
  std::size_t end = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    end = path.find(':', i == 0 ? 0 : end + 1);
    if (end == std::string_view::npos) return path;
  }
  return path.substr(0, end);
}

std::string_view LastSegment(std::string_view path) {
  const std::size_t colon = path.rfind(':');
  return colon == std::string_view::npos ? path : path.substr(colon + 1);
}

// The strip index of a node's image, kept on the node so the image can be
// drawn again when the palette changes.
constexpr int kImageIndexRole = Qt::UserRole + 1;

// Every row as high as a row with an image, whether it has one or not.
class TImageRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), kTreeIconSize + 2));
    return size;
  }
};

}  // namespace

TConfigTree::TConfigTree(QTreeWidget& view) : QObject(&view), view_(view), imageList3_(LoadImageList3(view.palette())) {
  view_.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_.setRootIsDecorated(true);
  view_.setIconSize(QSize(kTreeIconSize, kTreeIconSize));
  view_.setItemDelegate(new TImageRowDelegate(&view_));
  view_.setUniformRowHeights(true);
  // The selection shows only while the tree has the focus.
  QPalette palette = view_.palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
  view_.setPalette(palette);

  // Changing the selection is never refused and the tree shows only its own
  // caption tooltips: the current node and clicks are all that is handled.
  connect(&view_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { CurrentNodeChanged(current); });
  connect(&view_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { TreeView1Click(item); });
  view_.viewport()->installEventFilter(this);
  view_.installEventFilter(this);
}

bool TConfigTree::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &view_) {
    if (event->type() == QEvent::PaletteChange) RedrawImages();
    return QObject::eventFilter(watched, event);
  }
  if (event->type() == QEvent::MouseButtonPress) currentChangedSincePress_ = false;
  if (event->type() == QEvent::ToolTip) {
    // Only a caption the view cuts off gets a tooltip: the whole caption.
    const auto* help = static_cast<QHelpEvent*>(event);
    QTreeWidgetItem* item = view_.itemAt(help->pos());
    if (item != nullptr && CaptionIsCut(*item)) {
      QToolTip::showText(help->globalPos(), item->text(0), view_.viewport(), view_.visualItemRect(item));
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

bool TConfigTree::CaptionIsCut(const QTreeWidgetItem& item) const {
  const int margin = view_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view_) + 1;
  int needed = view_.fontMetrics().horizontalAdvance(item.text(0)) + 2 * margin;
  if (!item.icon(0).isNull()) needed += view_.iconSize().width() + 2 * margin;
  return view_.visualItemRect(&item).left() + needed > view_.viewport()->width();
}

void TConfigTree::CurrentNodeChanged(QTreeWidgetItem* current) {
  if (current == nullptr) return;
  currentChangedSincePress_ = true;
  ShowNode(current);
}

void TConfigTree::TreeView1Click(QTreeWidgetItem* item) {
  // A click shows the node again even when it was already current.
  if (currentChangedSincePress_ || item != view_.currentItem()) return;
  ShowNode(item);
}

void TConfigTree::ShowNode(QTreeWidgetItem* item) {
  if (!showNode_) return;
  if (const TCatTreeMap* entry = map_.FindMapByTreeNode(item)) showNode_(*entry);
}

const TCatTreeMap* TConfigTree::CurrentEntry() const {
  QTreeWidgetItem* current = view_.currentItem();
  return current == nullptr ? nullptr : map_.FindMapByTreeNode(current);
}

void TConfigTree::SetCurrentNodeSilently(QTreeWidgetItem* node) {
  const QSignalBlocker blocker(&view_);
  for (QTreeWidgetItem* parent = node != nullptr ? node->parent() : nullptr; parent != nullptr; parent = parent->parent()) {
    parent->setExpanded(true);
  }
  view_.setCurrentItem(node);
}

void TConfigTree::SetImage(QTreeWidgetItem* item, int iconIndex) const {
  if (iconIndex < 0 || static_cast<std::size_t>(iconIndex) >= imageList3_.size()) return;
  item->setIcon(0, imageList3_[static_cast<std::size_t>(iconIndex)]);
  item->setData(0, kImageIndexRole, iconIndex);
}

void TConfigTree::RedrawImages() {
  imageList3_ = LoadImageList3(view_.palette());
  for (QTreeWidgetItemIterator it(&view_); *it != nullptr; ++it) {
    const QVariant index = (*it)->data(0, kImageIndexRole);
    if (index.isValid()) SetImage(*it, index.toInt());
  }
}

void TConfigTree::Clear() {
  currentChangedSincePress_ = false;
  view_.clear();
  map_.Clear();
  builtFrom_.clear();
}

bool TConfigTree::IsCurrent(const std::vector<std::unique_ptr<TYAMLFile>>& files) const {
  for (const auto& [built, generation] : builtFrom_) {
    const auto found = std::find_if(files.begin(), files.end(), [built = built](const auto& f) { return f.get() == built; });
    if (found == files.end() || (*found)->StructureGeneration() != generation) return false;
  }
  return true;
}

TTreePlace TConfigTree::PlaceOf(const QTreeWidgetItem* node) const {
  const TCatTreeMap* entry = map_.FindMapByTreeNode(node);
  if (entry == nullptr) return {};
  return {entry->FileName, entry->Path.str(), entry->IsListItem ? entry->ListItemId : -1};
}

QTreeWidgetItem* TConfigTree::FindPlace(const TTreePlace& place) const {
  if (place.empty()) return nullptr;
  if (place.ListItemId < 0) {
    const TCatTreeMap* entry = map_.FindMapByPath(place.FileName, place.Path);
    return entry != nullptr ? entry->TreeNode : nullptr;
  }
  for (const TCatTreeMap& entry : map_) {
    if (entry.IsListItem && entry.ListItemId == place.ListItemId && entry.FileName == place.FileName) {
      return entry.TreeNode;
    }
  }
  return nullptr;
}

void TConfigTree::RebuildTrees(const std::vector<std::unique_ptr<TYAMLFile>>& files) {
  Clear();
  for (const auto& file : files) BuildTree(*file);
}

void TConfigTree::BuildTree(const TYAMLFile& file) {
  builtFrom_.emplace_back(&file, file.StructureGeneration());
  const std::string& fileName = file.FileName();
  // Parents are searched among this file's nodes only: another loaded file
  // may hold the same paths, and its nodes must not adopt this file's.
  std::unordered_map<std::string_view, QTreeWidgetItem*> shown;
  auto shownNode = [&shown](std::string_view path) -> QTreeWidgetItem* {
    const auto it = shown.find(path);
    return it == shown.end() ? nullptr : it->second;
  };
  std::unordered_map<std::int32_t, TCatYAMLCollection*> listItems;
  for (const auto& item : file.Collections()) listItems.try_emplace(item->Id, item.get());

  // Nodes are put together away from the view and handed to it at the end:
  // inserting one row at a time into a shown tree costs far more.
  QList<QTreeWidgetItem*> roots;
  // Parameters at the left margin have no node above them to be shown in:
  // the file itself stands for it, first among the file's nodes.
  bool hasTopLevelParameters = false;
  for (const TCatYAMLNestedObject* node : file.Roots()) {
    if (!node->Name.empty() && node->Children.empty() && !(node->Value.empty() && node->RawValue.empty())) {
      hasTopLevelParameters = true;
      break;
    }
  }
  if (hasTopLevelParameters) {
    auto* item = new QTreeWidgetItem();
    item->setText(0, Q(fileName));
    roots.append(item);
    map_.Append({TText(), 0, item, nullptr, nullptr, false, fileName});
  }
  const auto appendListItems = [&](const TCatYAMLNestedObject& node, const TText& ownerPath, std::int32_t depth,
                                   const auto& place) {
    for (const std::int32_t id : ListItemIds(node.CollectionIds().view())) {
      const auto found = listItems.find(id);
      if (found == listItems.end()) continue;
      auto* listItem = new QTreeWidgetItem();
      listItem->setText(0, Q(ListItemCaption(*found->second)));
      place(listItem);
      map_.Append({ownerPath, depth, listItem, nullptr, found->second, true, fileName, id});
    }
  };
  std::string previousPath;
  std::int32_t previousLevel = 0;
  for (const TText& pathText : file.PathList()) {
    const std::string_view path = pathText.view();
    TCatYAMLNestedObject* node = file.FindNode(path);
    if (node == nullptr || node->Children.empty()) continue;

    if (path.find(':') == std::string_view::npos) {
      auto* item = new QTreeWidgetItem();
      item->setText(0, Q(NodeCaption(*node, true)));
      SetImage(item, node->IconIndex);
      roots.append(item);
      map_.Append({pathText, 1, item, node, nullptr, false, fileName});
      shown.try_emplace(path, item);
      // A list at the left margin has no parent to share: its items go below it.
      appendListItems(*node, pathText, 1, [item](QTreeWidgetItem* listItem) { item->addChild(listItem); });
      previousLevel = 1;
      previousPath = path;
      continue;
    }

    // Document order puts a node's parent as the last shown node one level
    // up; the previous path tells which that is.
    const std::int32_t depth = SegmentCount(path);
    std::string_view parentPath;
    std::string ancestor;
    if (depth > previousLevel) {
      parentPath = previousPath;
    } else if (depth == previousLevel) {
      parentPath = LeadingSegments(previousPath, depth - 1);
    } else {
      ancestor = LeadingSegments(previousPath, depth - 1);
      parentPath = ancestor;
    }
    QTreeWidgetItem* parent = shownNode(parentPath);
    auto addChild = [&](QTreeWidgetItem* item) {
      if (parent != nullptr) {
        parent->addChild(item);
      } else {
        roots.append(item);
      }
    };

    auto* item = new QTreeWidgetItem();
    item->setText(0, Q(NodeCaption(*node, false)));
    SetImage(item, node->IconIndex);
    addChild(item);
    map_.Append({pathText, depth, item, node, nullptr, false, fileName});
    shown.try_emplace(path, item);

    // A node's list items follow it as its siblings.
    appendListItems(*node, pathText, depth, addChild);

    previousPath = depth < previousLevel ? ancestor + ":" + std::string(LastSegment(path)) : std::string(path);
    previousLevel = depth;
  }
  view_.addTopLevelItems(roots);
  if (!filter_.isEmpty()) ApplyFilter();
}

// --- Filter ---

void TConfigTree::SetFilter(const QString& text) {
  const QString filter = text.trimmed();
  if (filter == filter_) return;
  if (filter_.isEmpty()) {
    expandedBeforeFilter_.clear();
    for (QTreeWidgetItemIterator it(&view_); *it != nullptr; ++it) {
      if ((*it)->isExpanded()) expandedBeforeFilter_.push_back(PlaceOf(*it));
    }
  }
  filter_ = filter;
  if (!filter_.isEmpty()) {
    ApplyFilter();
    return;
  }
  // Each node shown again, the branches open that were before.
  for (QTreeWidgetItemIterator it(&view_); *it != nullptr; ++it) {
    (*it)->setHidden(false);
    (*it)->setExpanded(false);
  }
  for (const TTreePlace& place : expandedBeforeFilter_) {
    if (QTreeWidgetItem* item = FindPlace(place)) item->setExpanded(true);
  }
  expandedBeforeFilter_.clear();
  if (QTreeWidgetItem* current = view_.currentItem()) view_.scrollToItem(current);
}

void TConfigTree::ApplyFilter() {
  for (int i = 0; i < view_.topLevelItemCount(); ++i) FilterBranch(view_.topLevelItem(i));
}

bool TConfigTree::FilterBranch(QTreeWidgetItem* item) {
  bool below = false;
  for (int i = 0; i < item->childCount(); ++i) below = FilterBranch(item->child(i)) || below;
  const bool shown = below || EntryHoldsFilter(*item);
  item->setHidden(!shown);
  item->setExpanded(below);
  return shown;
}

bool TConfigTree::EntryHoldsFilter(const QTreeWidgetItem& item) const {
  const auto holds = [this](std::string_view text) {
    return !text.empty() && QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                .contains(filter_, Qt::CaseInsensitive);
  };
  if (item.text(0).contains(filter_, Qt::CaseInsensitive)) return true;
  const TCatTreeMap* entry = map_.FindMapByTreeNode(&item);
  if (entry == nullptr || entry->Node == nullptr) return false;
  if (holds(entry->Node->Name.view()) || holds(entry->Node->Value.view())) return true;
  // The node's parameters live in the panel, not in the tree: finding one
  // finds the node that shows it.
  for (const TCatYAMLNestedObject* child : entry->Node->Children) {
    if (child->Children.empty() && (holds(child->Name.view()) || holds(child->Value.view()))) return true;
  }
  return false;
}

}  // namespace zkv::editor
