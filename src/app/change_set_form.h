// TChangeSetForm: what Save and Apply is about to send, shown before anything
// leaves the window: the parameters that differ from what the device has, the
// texts as a unified diff, every validation error of the configuration and
// whether its rules are not the device's (they are never sent). Sending an
// invalid configuration needs the button that says so.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "app/window_texts.h"
#include "compare/change_set.h"
#include "compare/send_preview.h"

namespace Ui {
class ChangeSetForm;
}

class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QLabel;
class QListWidget;

namespace zkv::app {

class TChangeSetForm : public QDialog {
  Q_OBJECT

 public:
  explicit TChangeSetForm(const TWindowTexts& texts, QWidget* parent = nullptr);
  ~TChangeSetForm() override;

  void Show(const compare::TSendPreview& preview);

  QTableWidget* ParamsGrid() const;
  QPlainTextEdit* DiffMemo() const;
  QListWidget* ErrorsList() const;
  QLabel* SummaryLabel() const;
  QTabWidget* PageControl() const;
  QPushButton* SendBtn() const;
  QPushButton* CancelBtn() const;

 private:
  static QString ParameterText(const compare::TParameterChange& change);
  void FillParameters(const compare::TChangeSet& changes);
  void FillText(const compare::TChangeSet& changes);
  QString KindWord(compare::TChangeKind kind) const;

  std::unique_ptr<Ui::ChangeSetForm> ui_;
  const TWindowTexts& texts_;
};

}  // namespace zkv::app
