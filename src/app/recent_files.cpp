#include "app/recent_files.h"

#include <QDir>

namespace zkv::app {

namespace {

// "/a/b/" and "/a/b" are one folder.
QString Normalised(const QString& path) { return QDir::cleanPath(path); }

}  // namespace

TRecentFiles::TRecentFiles(QStringList paths) {
  // A settings file edited by hand may repeat or overflow the list.
  for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
    if (!it->isEmpty()) Add(*it);
  }
}

void TRecentFiles::Add(const QString& path) {
  const QString clean = Normalised(path);
  paths_.removeAll(clean);
  paths_.prepend(clean);
  while (paths_.size() > kMaxRecentFiles) paths_.removeLast();
}

void TRecentFiles::Remove(const QString& path) { paths_.removeAll(Normalised(path)); }

}  // namespace zkv::app
