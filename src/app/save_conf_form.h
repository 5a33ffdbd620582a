// TSaveConfForm: the save dialog. It saves the loaded configuration either as
// one project file or as YAML files into a folder (optionally with the rules
// file), and stays open with a message box when there is nothing to save, no
// path, or the file system refuses, so that the user can pick another path.
// It is created once and lives for the whole run: the path and the option
// chosen last are there again the next time it opens.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

namespace Ui {
class SaveConfForm;
}

namespace zkv {
class TConfigurationSet;
}

namespace zkv::app {

class IUserPrompts;

inline constexpr char kProjectFilter[] = "Quilm projects (*.quilm)";

class TSaveConfForm : public QDialog {
  Q_OBJECT

 public:
  TSaveConfForm(TConfigurationSet& configuration, IUserPrompts& prompts, QWidget* parent = nullptr);
  ~TSaveConfForm() override;

  // Shows the dialog modally (captions are set by the caller beforehand);
  // QDialog::Accepted when something was saved.
  int Open();
  // What the dialog says with nothing loaded, and with no path (%1: the
  // path button's caption), in the window's language.
  void SetMessages(const QString& nothingToSave, const QString& pathMissing);

  void rbAsProjChange();
  void rbAsFilesChange();
  void ShowPathBtnClick();
  void CancelBtnClick();
  void OKbtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FitCaptions();
  // Each returns an error text for the user, nothing when saved.
  std::optional<QString> SaveAsFiles(const QString& folder);
  std::optional<QString> SaveAsProject(const QString& fileName);
  bool HasSomethingToSave() const;
  void Tell(const QString& text);

  std::unique_ptr<Ui::SaveConfForm> ui_;
  TConfigurationSet& configuration_;
  IUserPrompts& prompts_;
  QString nothingToSave_;
  QString pathMissing_;
};

}  // namespace zkv::app
