// TUserSettings: what the window remembers for the user between runs
// (geometry, splitters, language, sender address, recent configurations),
// in ~/.config/zkv-configurator/ ($XDG_CONFIG_HOME honoured). options.conf
// beside the program stays the place for what an installation decides.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>

namespace zkv::app {

class TUserSettings {
 public:
  // An empty file: the user's own settings file.
  explicit TUserSettings(const std::filesystem::path& file);

  QByteArray Geometry() const;
  void SetGeometry(const QByteArray& geometry);
  QByteArray SplitterState(const QString& splitterName) const;
  void SetSplitterState(const QString& splitterName, const QByteArray& state);
  QString Language() const;
  void SetLanguage(const QString& languageName);
  QString SenderAddress() const;
  void SetSenderAddress(const QString& address);
  QStringList RecentConfigurations() const;
  void SetRecentConfigurations(const QStringList& paths);
  void Sync();

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace zkv::app
