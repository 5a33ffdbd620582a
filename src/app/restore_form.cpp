/*
 * Fills a table with backups and lets the user accept one row. Show rebuilds the captions and the
 * rows on each call, then selects the first row. The selection drives the load button, and after
 * the dialog is accepted ChosenRow gives the row as an index into the list passed to Show.
 */
#include "app/restore_form.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <string_view>

#include "ui_restore_form.h"

namespace zkv::app {
namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// The form keeps a reference to texts and reads it on each Show, so texts must outlive the form.
TRestoreForm::TRestoreForm(const TWindowTexts& texts, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::RestoreForm>()), texts_(texts) {
  ui_->setupUi(this);
  ui_->BackupsGrid->verticalHeader()->hide();
  ui_->BackupsGrid->horizontalHeader()->setStretchLastSection(true);
  connect(ui_->loadbtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->cnclbtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui_->BackupsGrid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  // Follows each change of selection, so that the load button is enabled only while ChosenRow has
  // a value.
  connect(ui_->BackupsGrid, &QTableWidget::itemSelectionChanged, this,
          [this] { ui_->loadbtn->setEnabled(ChosenRow().has_value()); });
}

TRestoreForm::~TRestoreForm() = default;

void TRestoreForm::Show(const QString& device, const std::vector<TBackupRow>& rows) {
  setWindowTitle(Q(texts_.RestoreCaption));
  ui_->BackupsGrid->setHorizontalHeaderLabels({Q(texts_.RestoreTimeColumn), Q(texts_.RestoreKindColumn),
                                               Q(texts_.RestoreSizeColumn), Q(texts_.RestoreDiffersColumn)});
  ui_->loadbtn->setText(Q(texts_.RestoreLoad));
  ui_->cnclbtn->setText(Q(texts_.ChangeSetCancel));
  // An empty list is explained beside the device name, for the grid then has no rows.
  ui_->devicelbl->setText(rows.empty() ? device + QStringLiteral(": ") + Q(texts_.RestoreNone) : device);

  QTableWidget* grid = ui_->BackupsGrid;
  // Deletes the items of the previous call. The grid owns what setItem gives it, so nothing here
  // frees the items.
  grid->clearContents();
  grid->setRowCount(static_cast<int>(rows.size()));
  const QLocale locale;
  int row = 0;
  for (const TBackupRow& backup : rows) {
    const compare::TBackupEntry& entry = backup.entry;
    QString kind = Q(entry.kind == compare::TBackupKind::Sent ? texts_.RestoreKindSent : texts_.RestoreKindDownloaded);
    if (entry.damaged) kind += QStringLiteral(" (") + Q(texts_.RestoreDamaged) + QLatin1Char(')');
    // A missing count shows as a dash, which keeps it apart from a real count of 0.
    const QString differs = backup.differences ? QString::number(*backup.differences) : QStringLiteral("—");
    const QString cells[] = {Q(entry.time), kind, locale.formattedDataSize(static_cast<qint64>(entry.size)), differs};
    for (int column = 0; column < 4; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      // Each of the four cells carries the file path, so the tip appears wherever the pointer
      // rests on the row.
      item->setToolTip(QString::fromStdString(entry.file.string()));
      if (entry.damaged) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
      grid->setItem(row, column, item);
    }
    ++row;
  }
  grid->resizeColumnsToContents();
  if (!rows.empty()) grid->selectRow(0);
  // Set directly as well, because the selection signal need not fire, for example when the list is
  // empty.
  ui_->loadbtn->setEnabled(ChosenRow().has_value());
}

// Rows are filled in the order of the vector, so row 2 stands for rows[2]. With several ranges
// selected, the top row of the first one counts.
std::optional<int> TRestoreForm::ChosenRow() const {
  const QList<QTableWidgetSelectionRange> ranges = ui_->BackupsGrid->selectedRanges();
  if (ranges.isEmpty()) return std::nullopt;
  return ranges.front().topRow();
}

QTableWidget* TRestoreForm::BackupsGrid() const { return ui_->BackupsGrid; }
QLabel* TRestoreForm::DeviceLabel() const { return ui_->devicelbl; }
QPushButton* TRestoreForm::LoadBtn() const { return ui_->loadbtn; }
QPushButton* TRestoreForm::CancelBtn() const { return ui_->cnclbtn; }

}  // namespace zkv::app
