// IUserPrompts: every modal box and chooser the window opens goes through
// this seam, so that tests can answer them without a user. TDialogPrompts is
// the real one with Qt's dialogs.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace zkv::app {

class TChangeSetForm;
class TRestoreForm;

// What to do with edits the parameter panel has not applied yet.
enum class TPendingEditsAnswer { Apply, Discard, Stay };
// What to do with applied changes that were neither sent nor saved.
enum class TUnsavedWorkAnswer { Send, Save, Discard, Stay };

class IUserPrompts {
 public:
  virtual ~IUserPrompts() = default;
  // A message box with an OK button; returns when it is closed.
  virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text) = 0;
  // A folder chooser; empty when cancelled.
  virtual QString ChooseFolder(QWidget* parent, const QString& caption) = 0;
  // An existing file; `filters` as Qt writes them ("Quilm Projects (*.quilm);;YAML Files (*.yaml)").
  // Empty when cancelled.
  virtual QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filters) = 0;
  // A file name to write, asking before an existing file is overwritten. Empty when cancelled.
  virtual QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filters) = 0;
  // A message box with an error icon and an OK button.
  virtual void ShowError(QWidget* parent, const QString& title, const QString& text) = 0;
  // Asks before unapplied edits would be dropped; closing the box is Stay.
  virtual TPendingEditsAnswer AskPendingEdits(QWidget* parent, const QString& title, const QString& text) = 0;
  // Asks before applied changes would be dropped; closing the box is Stay.
  // An empty `sendCaption` offers no Send: there is no device to send to.
  virtual TUnsavedWorkAnswer AskUnsavedWork(QWidget* parent, const QString& title, const QString& text,
                                            const QString& sendCaption) = 0;
  // Asks before an object is deleted; true for Yes, closing the box is No.
  virtual bool AskDeleteObject(QWidget* parent, const QString& title, const QString& text) = 0;
  // After the device confirmed an apply: download its configuration again?
  // True for Yes, closing the box is No.
  virtual bool AskDownloadAgain(QWidget* parent, const QString& title, const QString& text) = 0;

  // --- Before a configuration is sent, and the way back ---
  // The change set, filled in; true when the engineer chose to send.
  virtual bool ReviewChangeSet(TChangeSetForm& form) = 0;
  // The backup of what is about to be sent could not be written; true: send anyway.
  virtual bool AskSendWithoutBackup(QWidget* parent, const QString& title, const QString& text) = 0;
  // The device's backups, filled in; the row chosen, nothing when cancelled.
  virtual std::optional<int> ChooseBackup(TRestoreForm& form) = 0;
  // The backup chosen belongs to another device; true: load it all the same.
  virtual bool AskRestoreOtherDevice(QWidget* parent, const QString& title, const QString& text) = 0;
};

class TDialogPrompts : public IUserPrompts {
 public:
  void ShowMessage(QWidget* parent, const QString& title, const QString& text) override;
  QString ChooseFolder(QWidget* parent, const QString& caption) override;
  QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filters) override;
  QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filters) override;
  void ShowError(QWidget* parent, const QString& title, const QString& text) override;
  TPendingEditsAnswer AskPendingEdits(QWidget* parent, const QString& title, const QString& text) override;
  TUnsavedWorkAnswer AskUnsavedWork(QWidget* parent, const QString& title, const QString& text,
                                    const QString& sendCaption) override;
  bool AskDeleteObject(QWidget* parent, const QString& title, const QString& text) override;
  bool AskDownloadAgain(QWidget* parent, const QString& title, const QString& text) override;
  bool ReviewChangeSet(TChangeSetForm& form) override;
  bool AskSendWithoutBackup(QWidget* parent, const QString& title, const QString& text) override;
  std::optional<int> ChooseBackup(TRestoreForm& form) override;
  bool AskRestoreOtherDevice(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace zkv::app
