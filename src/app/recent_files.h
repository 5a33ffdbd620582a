// TRecentFiles: the folders and project files the engineer opened last, the
// newest first, each once, at most kMaxRecentFiles.
#pragma once

#include <QString>
#include <QStringList>

namespace zkv::app {

inline constexpr int kMaxRecentFiles = 10;

class TRecentFiles {
 public:
  explicit TRecentFiles(QStringList paths = {});

  const QStringList& Paths() const { return paths_; }
  void Add(const QString& path);
  void Remove(const QString& path);

 private:
  QStringList paths_;
};

}  // namespace zkv::app
