#include "app/device_list_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

namespace zkv::app {

namespace {

constexpr int kColumnWidths[] = {130, 100, 100, 130, 35, 35};
constexpr int kColumnCount = 6;
constexpr int kHostColumn = 3;
constexpr int kNarrowestHost = 70;
// At the default window size the list is a few pixels wider than its
// default columns (how many depends on the style's frames): the host column
// grows only past that, so the default widths stay what they always were.
constexpr int kSlack = 16;

}  // namespace

TDeviceListColumns::TDeviceListColumns(QTreeWidget& list) : QObject(&list), list_(list) {
  list_.header()->setStretchLastSection(false);
  Reset();
  list_.viewport()->installEventFilter(this);
}

void TDeviceListColumns::Reset() {
  for (int i = 0; i < kColumnCount; ++i) list_.setColumnWidth(i, kColumnWidths[i]);
  FitHostColumn();
}

void TDeviceListColumns::FitRow(const QTreeWidgetItem& row) {
  // A MAC address or version cut short is of no use.
  for (int column : {1, 2, 4, 5}) {
    const int needed = list_.fontMetrics().horizontalAdvance(row.text(column)) + 14;
    if (needed > list_.columnWidth(column)) list_.setColumnWidth(column, needed);
  }
  FitHostColumn();
}

bool TDeviceListColumns::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) FitHostColumn();
  return QObject::eventFilter(watched, event);
}

void TDeviceListColumns::FitHostColumn() {
  int others = 0;
  for (int column = 0; column < kColumnCount; ++column) {
    if (column != kHostColumn) others += list_.columnWidth(column);
  }
  const int room = list_.viewport()->width() - others;
  const int host = room - kSlack > kColumnWidths[kHostColumn]
                       ? room - kSlack
                       : std::clamp(room, kNarrowestHost, kColumnWidths[kHostColumn]);
  list_.setColumnWidth(kHostColumn, host);
}

}  // namespace zkv::app
