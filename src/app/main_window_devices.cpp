// The device list beyond the form: sorted by a header click, its rows copied
// with Ctrl+C and exported as CSV.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QKeyEvent>
#include <QTreeWidget>
#include <functional>
#include <utility>

#include "app/device_list_export.h"
#include "app/main_window.h"
#include "ui_main_window.h"

namespace zkv::app {

namespace {

class TCopyKeyFilter : public QObject {
 public:
  TCopyKeyFilter(std::function<void()> copy, QObject* parent) : QObject(parent), copy_(std::move(copy)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool copyKey = (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
                         static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy);
    if (!copyKey) return QObject::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress) copy_();
    return true;
  }

 private:
  std::function<void()> copy_;
};

}  // namespace

void Tfmain::SetUpDeviceList() {
  QTreeWidget* list = ui_->ListView1;
  // Until a header is clicked, the devices stay in the order they answered.
  list->header()->setSectionsClickable(true);
  list->header()->setSortIndicatorShown(false);
  connect(list->header(), &QHeaderView::sectionClicked, this, &Tfmain::SortDeviceList);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The view's own Ctrl+C would copy one cell of the current row.
  list->installEventFilter(new TCopyKeyFilter([this] { CopyDeviceRows(); }, list));

  exportListItem_ = new QAction(this);
  exportListItem_->setObjectName(QStringLiteral("ExportListMnItm"));
  connect(exportListItem_, &QAction::triggered, this, &Tfmain::ExportDeviceList);
  ui_->NtWrkMnItm->addAction(exportListItem_);
  list->setContextMenuPolicy(Qt::ActionsContextMenu);
  list->addAction(exportListItem_);
  ApplyAddedTexts();
}

// `column` -1 sorts again as last chosen, after a device was added.
void Tfmain::SortDeviceList(int column) {
  QHeaderView* header = ui_->ListView1->header();
  Qt::SortOrder order = header->sortIndicatorOrder();
  // Once its indicator shows, the header flips it itself before the click
  // reaches here.
  if (column >= 0) {
    if (!header->isSortIndicatorShown()) order = Qt::AscendingOrder;
    deviceSortColumn_ = column;
  }
  if (deviceSortColumn_ < 0) return;
  header->setSortIndicatorShown(true);
  header->setSortIndicator(deviceSortColumn_, order);
  ui_->ListView1->sortItems(deviceSortColumn_, order);
}

QList<QStringList> Tfmain::DeviceListRows(bool selectedOnly) const {
  QList<QStringList> rows;
  QTreeWidget* list = ui_->ListView1;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    if (selectedOnly && !item->isSelected()) continue;
    QStringList fields;
    for (int column = 0; column < list->columnCount(); ++column) fields.append(item->text(column));
    rows.append(fields);
  }
  return rows;
}

void Tfmain::CopyDeviceRows() {
  const QList<QStringList> rows = DeviceListRows(true);
  if (!rows.isEmpty()) QApplication::clipboard()->setText(DeviceRowsAsTabText(rows));
}

void Tfmain::ExportDeviceList() {
  const QString file =
      Prompts().ChooseSaveFile(this, exportListItem_->text(), QString::fromStdString(windowTexts_.ExportListFilter));
  if (file.isEmpty()) return;
  QStringList header;
  const QTreeWidgetItem* captions = ui_->ListView1->headerItem();
  for (int column = 0; column < ui_->ListView1->columnCount(); ++column) header.append(captions->text(column));
  // Written whole or not at all: a half file would pass for the list.
  QSaveFile out(file);
  if (out.open(QIODevice::WriteOnly)) {
    out.write(DeviceRowsAsCsv(header, DeviceListRows(false)).toUtf8());
    if (out.commit()) return;
  }
  Prompts().ShowMessage(this, Caption(),
                        QString::fromStdString(windowTexts_.ExportListFailed) + file + QStringLiteral(": ") +
                            out.errorString());
}

}  // namespace zkv::app
