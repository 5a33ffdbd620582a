/*
 * Shows one list of languages in a combo box and a checkable menu. The combo box's current index
 * is the record of the choice: Select sets it, TickCurrent copies it to the menu and CurrentFile
 * turns it into a path. Positions in entries_, combo box items and the actions' data must
 * therefore share one numbering.
 */
#include "app/language_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>

namespace zkv::app {
namespace {

QString MenuText(const std::string& name) {
  // A "&" in a file name would otherwise become a shortcut marker.
  return QString::fromStdString(name).replace('&', QStringLiteral("&&"));
}

}  // namespace

TLanguageMenu::TLanguageMenu(QComboBox& comboBox, QMenu& menu, const std::filesystem::path& appDir, TChosen chosen)
    : QObject(&comboBox), comboBox_(comboBox), group_(new QActionGroup(&menu)), chosen_(std::move(chosen)) {
  // Added whether or not the file exists, so entries_ is never empty and front() can serve as the
  // fallback.
  entries_.push_back({kDefaultLanguage, LanguageFilePath(appDir, kDefaultLanguage)});
  for (TLanguageFile& file : FindLanguageFiles(appDir)) entries_.push_back(std::move(file));

  if (menu.title().isEmpty()) menu.setTitle(QStringLiteral("Language"));
  if (menu.objectName().isEmpty()) menu.setObjectName(QStringLiteral("LanguageMnItm"));
  group_->setExclusive(true);
  const auto defaultFile = entries_.front().path.lexically_normal();
  {
    const QSignalBlocker blocker(&comboBox_);
    comboBox_.clear();
    for (int index = 0; index < static_cast<int>(entries_.size()); ++index) {
      const TLanguageFile& entry = entries_[static_cast<std::size_t>(index)];
      // Added before the duplicate test, so the numbering holds even when the menu skips an entry.
      comboBox_.addItem(QString::fromStdString(entry.name));
      // "Default.lng" itself is found too; the menu offers it once, as "Default".
      if (index > 0 && entry.path.lexically_normal() == defaultFile) continue;
      QAction* action = menu.addAction(MenuText(entry.name));
      action->setCheckable(true);
      action->setData(index);
      group_->addAction(action);
      connect(action, &QAction::triggered, this, [this, index] { Select(index); });
    }
    comboBox_.setCurrentIndex(0);
  }
  TickCurrent();
  // The activated signal comes from the user's choice only, so setCurrentIndex in Select does not
  // lead back here.
  connect(&comboBox_, &QComboBox::activated, this, &TLanguageMenu::Select);
  connect(&comboBox_, &QComboBox::currentIndexChanged, this, &TLanguageMenu::TickCurrent);
}

std::filesystem::path TLanguageMenu::CurrentFile() const {
  const int index = comboBox_.currentIndex();
  if (index < 0 || index >= static_cast<int>(entries_.size())) return entries_.front().path;
  return entries_[static_cast<std::size_t>(index)].path;
}

void TLanguageMenu::Select(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  comboBox_.setCurrentIndex(index);
  TickCurrent();
  if (chosen_) chosen_(CurrentFile());
}

void TLanguageMenu::TickCurrent() {
  if (!group_) return;
  const int current = comboBox_.currentIndex();
  const QList<QAction*> actions = group_->actions();
  QAction* tick = actions.isEmpty() ? nullptr : actions.front();  // "Default" stands for its own file
  // If "Default.lng" is also entry 2, choosing that item finds no action with data 2, and the tick
  // stays on "Default".
  for (QAction* action : actions)
    if (action->data().toInt() == current) tick = action;
  if (tick) tick->setChecked(true);
}

}  // namespace zkv::app
