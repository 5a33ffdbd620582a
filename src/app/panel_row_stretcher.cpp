#include "app/panel_row_stretcher.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>
#include <algorithm>

namespace zkv::app {

namespace {

// Where the panel puts a row's value editor, and the panel's width at the
// window's default size, which its rows are built for.
constexpr int kEditorLeft = 180;
constexpr int kDefaultWidth = 537;
// Each row widget's place as the panel built it, so stretching again starts
// from there.
constexpr char kBuiltPlace[] = "zkvBuiltPlace";

}  // namespace

TPanelRowStretcher::TPanelRowStretcher(QScrollArea& scrollBox) : QObject(&scrollBox), scrollBox_(scrollBox) {
  scrollBox_.viewport()->installEventFilter(this);
  if (QWidget* contents = scrollBox_.widget()) contents->installEventFilter(this);
}

bool TPanelRowStretcher::eventFilter(QObject* watched, QEvent* event) {
  // Each new row resizes the contents; a wider window resizes the viewport.
  if (event->type() == QEvent::Resize && !stretching_) Stretch();
  return QObject::eventFilter(watched, event);
}

void TPanelRowStretcher::Stretch() {
  QWidget* contents = scrollBox_.widget();
  if (contents == nullptr) return;
  stretching_ = true;
  int extra = scrollBox_.width() - kDefaultWidth;
  if (scrollBox_.verticalScrollBar()->isVisible()) extra -= scrollBox_.verticalScrollBar()->width();
  extra = std::max(0, extra);
  int right = 0;
  for (QWidget* row : contents->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (row->isHidden()) continue;
    QVariant built = row->property(kBuiltPlace);
    if (!built.isValid()) {
      built = row->geometry();
      row->setProperty(kBuiltPlace, built);
    }
    QRect place = built.toRect();
    if (place.x() == kEditorLeft) {
      place.setWidth(place.width() + extra);
    } else if (place.x() > kEditorLeft) {
      place.moveLeft(place.x() + extra);
    }
    row->setGeometry(place);
    right = std::max(right, place.right() + 1);
  }
  if (right > 0 || contents->width() < scrollBox_.viewport()->width()) {
    contents->resize(std::max(scrollBox_.viewport()->width(), right + 4), contents->height());
  }
  stretching_ = false;
}

}  // namespace zkv::app
