/*
 * Remembers which panel editor lost the focus to the tree and hands the focus back after a click
 * on the item that was already current. The application's focus signal records the editor, the
 * viewport's press decides whether the click counts, and its release queues the return. The tree's
 * own events serve only to renew the selection colours.
 */
#include "editor/tree_focus_keeper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QTreeWidget>

namespace zkv::editor {

TTreeFocusKeeper::TTreeFocusKeeper(QTreeWidget& tree, QWidget& home) : QObject(&tree), tree_(tree), home_(home) {
  ApplySelectionLook();
  tree_.installEventFilter(this);
  // Mouse events of a scroll area arrive at its viewport, so a filter on the tree alone would miss
  // the clicks.
  tree_.viewport()->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &TTreeFocusKeeper::FocusChanged);
}

void TTreeFocusKeeper::ApplySelectionLook() {
  QPalette palette = tree_.palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  tree_.setPalette(palette);
}

void TTreeFocusKeeper::FocusChanged(QWidget* old, QWidget* now) {
  const bool toTree = now == &tree_ || now == tree_.viewport();
  if (toTree && old != nullptr && home_.isAncestorOf(old)) {
    lastEditor_ = old;
    lastEditorName_ = old->objectName();
  } else if (now != nullptr && !toTree) {
    // Focus on a widget other than the tree ends the memory. A null `now`, as when the application
    // is left, keeps it.
    lastEditor_ = nullptr;
    lastEditorName_.clear();
  }
}

bool TTreeFocusKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &tree_) {
    // A new desktop palette (a dark theme chosen): the copy follows it.
    if (event->type() == QEvent::ApplicationPaletteChange) ApplySelectionLook();
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* hit = tree_.itemAt(mouse->position().toPoint());
    // The filter runs before the tree handles the press, so currentItem() is still the item from
    // before this click.
    pressOnCurrent_ = hit != nullptr && hit == tree_.currentItem();
  } else if (event->type() == QEvent::MouseButtonRelease && pressOnCurrent_) {
    pressOnCurrent_ = false;
    // After the click has shown the node again, which may rebuild the rows.
    QTimer::singleShot(0, this, [this] { GiveFocusBack(); });
  }
  return false;
}

void TTreeFocusKeeper::GiveFocusBack() {
  QWidget* target = lastEditor_;
  // The pointer turns null once the editor is destroyed; a rebuilt row is then found by its object
  // name.
  if (target == nullptr || !target->isVisible()) {
    target = nullptr;
    if (!lastEditorName_.isEmpty()) {
      for (QWidget* candidate : home_.findChildren<QWidget*>(lastEditorName_)) {
        if (candidate->isVisible() && candidate->focusPolicy() != Qt::NoFocus) {
          target = candidate;
          break;
        }
      }
    }
  }
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
}

}  // namespace zkv::editor
