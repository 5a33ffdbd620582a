// TRestoreForm: the backups of the device being worked with, newest first,
// to choose one to load into the editor. Loading sends nothing: Save and
// Apply then shows what the chosen backup would change.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "app/window_texts.h"
#include "compare/backup_store.h"

namespace Ui {
class RestoreForm;
}

class QLabel;
class QPushButton;
class QTableWidget;

namespace zkv::app {

// One row of the list: a backup and how many parameters it changes against
// what the editor holds (nothing for a damaged one).
struct TBackupRow {
  compare::TBackupEntry entry;
  std::optional<std::size_t> differences;
};

class TRestoreForm : public QDialog {
  Q_OBJECT

 public:
  explicit TRestoreForm(const TWindowTexts& texts, QWidget* parent = nullptr);
  ~TRestoreForm() override;

  // `device`: the folder name of the device's MAC, shown above the list.
  void Show(const QString& device, const std::vector<TBackupRow>& rows);
  // The selected row, nothing when none is.
  std::optional<int> ChosenRow() const;

  QTableWidget* BackupsGrid() const;
  QLabel* DeviceLabel() const;
  QPushButton* LoadBtn() const;
  QPushButton* CancelBtn() const;

 private:
  std::unique_ptr<Ui::RestoreForm> ui_;
  const TWindowTexts& texts_;
};

}  // namespace zkv::app
