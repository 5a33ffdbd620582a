/*
 * Keeps the user's window state and preferences in one QSettings store, which the constructor
 * opens and every other method uses. The class holds no copy of a value: a getter reads its key on
 * each call, so it sees what a setter has just written. A key that was never stored reads as an
 * empty array, string or list.
 */
#include "app/user_settings.h"

namespace zkv::app {

namespace {

// QSettings puts organisation/application.conf under the user's
// configuration folder: ~/.config/zkv-configurator/zkv-configurator.conf.
constexpr char kFolderName[] = "zkv-configurator";

}  // namespace

// The two forms differ in reach: a given path opens that file alone, while the user's own settings
// also fall back to system-wide ones when read.
TUserSettings::TUserSettings(const std::filesystem::path& file) {
  if (file.empty()) {
    settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kFolderName),
                                            QString::fromLatin1(kFolderName));
  } else {
    settings_ = std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat);
  }
}

QByteArray TUserSettings::Geometry() const { return settings_->value(QStringLiteral("Window/Geometry")).toByteArray(); }

void TUserSettings::SetGeometry(const QByteArray& geometry) {
  settings_->setValue(QStringLiteral("Window/Geometry"), geometry);
}

// Splitter states share the group "Window" with the geometry, so "MainSplitter" becomes
// "Window/MainSplitter" and a splitter must not be named "Geometry".
QByteArray TUserSettings::SplitterState(const QString& splitterName) const {
  return settings_->value(QStringLiteral("Window/") + splitterName).toByteArray();
}

void TUserSettings::SetSplitterState(const QString& splitterName, const QByteArray& state) {
  settings_->setValue(QStringLiteral("Window/") + splitterName, state);
}

QString TUserSettings::Language() const { return settings_->value(QStringLiteral("Interface/Language")).toString(); }

void TUserSettings::SetLanguage(const QString& languageName) {
  settings_->setValue(QStringLiteral("Interface/Language"), languageName);
}

QString TUserSettings::SenderAddress() const {
  return settings_->value(QStringLiteral("Network/SenderAddress")).toString();
}

void TUserSettings::SetSenderAddress(const QString& address) {
  settings_->setValue(QStringLiteral("Network/SenderAddress"), address);
}

QStringList TUserSettings::RecentConfigurations() const {
  return settings_->value(QStringLiteral("Recent/Configurations")).toStringList();
}

void TUserSettings::SetRecentConfigurations(const QStringList& paths) {
  settings_->setValue(QStringLiteral("Recent/Configurations"), paths);
}

// QSettings writes changes with a delay; this forces them out now.
void TUserSettings::Sync() { settings_->sync(); }

}  // namespace zkv::app
