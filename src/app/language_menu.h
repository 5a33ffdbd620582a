// TLanguageMenu: the language list. It fills the hidden `ComboBox1` and a
// visible "Language" menu with the same entries ("Default", then every
// language file found), keeps one choice ticked in both, and hands the
// chosen file to the window, which applies it at once. The menu lets an
// engineer who reads no Russian switch without editing files.
#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/language_files.h"

class QActionGroup;
class QComboBox;
class QMenu;

namespace zkv::app {

class TLanguageMenu : public QObject {
  Q_OBJECT

 public:
  using TChosen = std::function<void(const std::filesystem::path& file)>;

  // Create with new: `comboBox` owns it. Fills both lists from `appDir` and selects
  // "Default" without calling `chosen`: the window applies the start-up
  // language itself.
  TLanguageMenu(QComboBox& comboBox, QMenu& menu, const std::filesystem::path& appDir, TChosen chosen);

  // The file of the current language, to be read by the window and by every
  // dialog when it opens. "Default" reads "Default.lng" in the program's
  // folder; any other entry reads the file where it was found, so a file in
  // a subfolder works too.
  std::filesystem::path CurrentFile() const;

  // ComboBox1Select: entry `index` becomes the current language and `chosen`
  // gets its file, also when it was current already (the file may have
  // changed on disk).
  void Select(int index);

 private:
  void TickCurrent();

  QComboBox& comboBox_;
  QPointer<QActionGroup> group_;  // belongs to the menu, which may go first
  TChosen chosen_;
  std::vector<TLanguageFile> entries_;  // parallel to the combo box's items
};

}  // namespace zkv::app
