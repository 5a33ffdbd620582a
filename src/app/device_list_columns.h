// TDeviceListColumns: the device list's column widths. At the default window
// size the columns keep their default widths; a wider list gives its extra
// room to the host name column, the one whose texts run longest, and a
// column widened to show a device's whole MAC address or version takes its
// room back from there.
#pragma once

#include <QObject>

class QTreeWidget;
class QTreeWidgetItem;

namespace zkv::app {

class TDeviceListColumns : public QObject {
 public:
  // Owned by `list`, as a child object.
  explicit TDeviceListColumns(QTreeWidget& list);

  // Every column at its default width (the list was emptied).
  void Reset();
  // Widens the columns whose texts must show whole to `row`'s texts.
  void FitRow(const QTreeWidgetItem& row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The host name column takes whatever width the others leave.
  void FitHostColumn();

  QTreeWidget& list_;
};

}  // namespace zkv::app
