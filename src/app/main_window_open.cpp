// Opening what the engineer names: a folder or project file given at start,
// and the recent list of the Configuration menu.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/busy_indicator.h"
#include "app/main_window.h"
#include "app/recent_files.h"
#include "app/user_settings.h"
#include "ui_main_window.h"

namespace zkv::app {

// A path that is missing is reported and gives false. Otherwise the result is that of the folder
// or project loader.
bool Tfmain::OpenPath(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) {
    Prompts().ShowMessage(this, Caption(), QString::fromStdString(windowTexts_.PathNotFound) + path);
    return false;
  }
  // Made absolute, so the loaders don't depend on the working directory a relative path was given
  // against.
  const QString absolute = info.absoluteFilePath();
  return info.isDir() ? LoadFolderFrom(absolute) : LoadProjectFrom(absolute);
}

// Without user settings the list is empty, which FillRecentMenu turns into a disabled menu.
QStringList Tfmain::RecentFiles() const {
  return userSettings_ == nullptr ? QStringList() : TRecentFiles(userSettings_->RecentConfigurations()).Paths();
}

void Tfmain::RememberRecent(const QString& path) {
  if (userSettings_ == nullptr) return;
  TRecentFiles recent(userSettings_->RecentConfigurations());
  // Stored absolute, so the entry still leads to the same place when the program is next started
  // from another directory.
  recent.Add(QFileInfo(path).absoluteFilePath());
  userSettings_->SetRecentConfigurations(recent.Paths());
  userSettings_->Sync();
  FillRecentMenu();
}

// The menu gets no title or items here: ApplyAddedTexts names it in the window's language and
// FillRecentMenu fills it.
void Tfmain::CreateRecentMenu() {
  recentMenu_ = new QMenu(this);
  recentMenu_->setObjectName(QStringLiteral("RecentMnItm"));
  ui_->ConfigMnItm->insertMenu(ui_->ConfigSaveFilesMnItm, recentMenu_);
}

void Tfmain::FillRecentMenu() {
  recentMenu_->clear();
  const QStringList paths = RecentFiles();
  for (int i = 0; i < paths.size(); ++i) {
    // "&" in a folder name is text, not a shortcut.
    QString text = paths[i];
    QAction* item = recentMenu_->addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
    item->setObjectName(QStringLiteral("RecentMnItm%1").arg(i));
    // Taken from the list again because the replace altered `text`: "A&B" is shown through "A&&B"
    // but must be opened as "A&B". The lambda keeps its own copy, as `paths` ends with this call.
    const QString path = paths[i];
    connect(item, &QAction::triggered, this, [this, path] { OpenRecent(path); });
  }
  recentMenu_->menuAction()->setEnabled(!paths.isEmpty());
}

// An entry whose target has gone is dropped from the stored list and reported; one that exists
// goes the way of OpenPath.
void Tfmain::OpenRecent(const QString& path) {
  if (!QFileInfo::exists(path)) {
    // A menu item leads here only if RecentFiles had settings to read, so userSettings_ is not
    // tested again.
    TRecentFiles recent(userSettings_->RecentConfigurations());
    recent.Remove(path);
    userSettings_->SetRecentConfigurations(recent.Paths());
    userSettings_->Sync();
    // Refilled once the menu that holds the chosen item has closed.
    QMetaObject::invokeMethod(this, [this] { FillRecentMenu(); }, Qt::QueuedConnection);
    Prompts().ShowMessage(this, Caption(), QString::fromStdString(windowTexts_.PathNotFound) + path);
    return;
  }
  OpenPath(path);
}

// The null tests let the texts be applied while those widgets have not been created.
void Tfmain::ApplyAddedTexts() {
  if (recentMenu_ != nullptr) recentMenu_->setTitle(QString::fromStdString(windowTexts_.RecentMenu));
  if (exportListItem_ != nullptr) exportListItem_->setText(QString::fromStdString(windowTexts_.ExportList));
  ui_->TreeFilterEdit->setPlaceholderText(QString::fromStdString(windowTexts_.TreeFilter));
  if (busy_ != nullptr) busy_->SetCancelText(QString::fromStdString(windowTexts_.CancelDownload));
}

}  // namespace zkv::app
