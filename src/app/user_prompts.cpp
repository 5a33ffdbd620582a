/*
 * Answers each prompt with a modal Qt dialog and turns the result into a plain value for the
 * caller. Each call blocks until the user closes the dialog. Closing or cancelling gives the
 * answer that changes nothing: an empty path, Stay, false or no row. The two forms passed in are
 * only run here, so the caller has to fill them beforehand.
 */
#include "app/user_prompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/change_set_form.h"
#include "app/restore_form.h"

namespace zkv::app {

void TDialogPrompts::ShowMessage(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::information(parent, title, text);
}

QString TDialogPrompts::ChooseFolder(QWidget* parent, const QString& caption) {
  // Gives an empty string when the user cancels, as the two file choosers below do.
  return QFileDialog::getExistingDirectory(parent, caption);
}

QString TDialogPrompts::ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filters) {
  return QFileDialog::getOpenFileName(parent, caption, QString(), filters);
}

QString TDialogPrompts::ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filters) {
  // Qt's save chooser asks before it overwrites an existing file.
  return QFileDialog::getSaveFileName(parent, caption, QString(), filters);
}

void TDialogPrompts::ShowError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text);
}

TPendingEditsAnswer TDialogPrompts::AskPendingEdits(QWidget* parent, const QString& title, const QString& text) {
  const auto answer = QMessageBox::question(parent, title, text,
                                            QMessageBox::Apply | QMessageBox::Discard | QMessageBox::Cancel,
                                            QMessageBox::Cancel);
  if (answer == QMessageBox::Apply) return TPendingEditsAnswer::Apply;
  if (answer == QMessageBox::Discard) return TPendingEditsAnswer::Discard;
  // Cancel, Escape and closing the box all end here, so a dismissed question keeps the edits
  // pending.
  return TPendingEditsAnswer::Stay;
}

// Built by hand because the static QMessageBox functions take no button with a caption of its own.
TUnsavedWorkAnswer TDialogPrompts::AskUnsavedWork(QWidget* parent, const QString& title, const QString& text,
                                                  const QString& sendCaption) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                  parent);
  // An empty caption means that sending is not offered, and send stays null.
  QPushButton* send = sendCaption.isEmpty() ? nullptr : box.addButton(sendCaption, QMessageBox::AcceptRole);
  box.setDefaultButton(QMessageBox::Cancel);
  // Named explicitly so that Escape and the window's close button count as Cancel whatever other
  // buttons are there.
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  // The added button has no standard button value, so the answer is found by comparing button
  // pointers.
  QAbstractButton* clicked = box.clickedButton();
  if (send != nullptr && clicked == send) return TUnsavedWorkAnswer::Send;
  if (clicked == box.button(QMessageBox::Save)) return TUnsavedWorkAnswer::Save;
  if (clicked == box.button(QMessageBox::Discard)) return TUnsavedWorkAnswer::Discard;
  return TUnsavedWorkAnswer::Stay;
}

bool TDialogPrompts::AskDeleteObject(QWidget* parent, const QString& title, const QString& text) {
  // No is the default: Enter alone must not delete an object.
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

bool TDialogPrompts::ReviewChangeSet(TChangeSetForm& form) { return form.exec() == QDialog::Accepted; }

bool TDialogPrompts::AskSendWithoutBackup(QWidget* parent, const QString& title, const QString& text) {
  // A warning with No as the default, so that pressing Enter alone does not send without a backup.
  return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

std::optional<int> TDialogPrompts::ChooseBackup(TRestoreForm& form) {
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  // Read after exec has returned: the dialog is hidden by then, but the form and its selection
  // still exist.
  return form.ChosenRow();
}

bool TDialogPrompts::AskRestoreOtherDevice(QWidget* parent, const QString& title, const QString& text) {
  // No is the default here too, so going on with another device's backup takes a deliberate Yes.
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

bool TDialogPrompts::AskDownloadAgain(QWidget* parent, const QString& title, const QString& text) {
  // Unlike the other yes-or-no questions here, Yes is the default, so Enter agrees to the
  // download, while Escape still means No.
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
         QMessageBox::Yes;
}

}  // namespace zkv::app
