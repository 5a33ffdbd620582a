// The window's side of the per-user settings: read once at start, written
// when the window closes.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSplitter>

#include "app/main_window.h"
#include "app/user_settings.h"
#include "app/window_layout.h"
#include "ui_main_window.h"

namespace zkv::app {

void Tfmain::RestoreUserSettings() {
  userSettings_ = std::make_unique<TUserSettings>(settings_.userSettingsFile);
  // A language file or an address gone since is left for the default.
  const QString language = userSettings_->Language();
  if (!language.isEmpty()) ApplyLanguageFile(language.toStdString());
  const QString sender = userSettings_->SenderAddress();
  for (QAction* item : ui_->ConfigSndrIpMnItm->actions()) {
    if (!sender.isEmpty() && item->text() == sender) {
      SenderMenuClick(item);
      break;
    }
  }
  restoreGeometry(userSettings_->Geometry());
  for (QSplitter* splitter : {&layout_->MainSplitter(), &layout_->RightSplitter()}) {
    splitter->restoreState(userSettings_->SplitterState(splitter->objectName()));
  }
  FillRecentMenu();
}

void Tfmain::SaveUserSettings() {
  if (userSettings_ == nullptr) return;
  userSettings_->SetGeometry(saveGeometry());
  for (QSplitter* splitter : {&layout_->MainSplitter(), &layout_->RightSplitter()}) {
    userSettings_->SetSplitterState(splitter->objectName(), splitter->saveState());
  }
  userSettings_->SetLanguage(ui_->ComboBox1->currentText());
  userSettings_->SetSenderAddress(QString::fromStdString(transport_->SenderAddress()));
  userSettings_->Sync();
}

}  // namespace zkv::app
