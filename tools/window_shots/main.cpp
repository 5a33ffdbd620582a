// zkv-window-shots: saves pictures of the main window in the states a review
// looks at. It drives the window as a user would (buttons, menus), against
// whatever devices answer on the segment (scripts/screenshots.sh starts
// simulated ones in a private network namespace).
//
//   zkv-window-shots OUTDIR [--language NAME] [--devices N]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

#include "app/main_window.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > milliseconds) return false;
    QTest::qWait(20);
  }
  return true;
}

void Save(QWidget& window, const QString& folder, const QString& name) {
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  if (!window.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: zkv-window-shots OUTDIR [--language NAME] [--devices N]\n");
    return 2;
  }
  const QString out = args[1];
  QDir().mkpath(out);
  QString language;
  int devices = 0;
  for (int i = 2; i + 1 < args.size(); ++i) {
    if (args[i] == QStringLiteral("--language")) language = args[i + 1];
    if (args[i] == QStringLiteral("--devices")) devices = args[i + 1].toInt();
  }
  const QString suffix = language.isEmpty() ? QString() : QStringLiteral("-") + language;

  zkv::app::Tfmain window(zkv::app::TWindowSettings{});
  if (!language.isEmpty()) window.ApplyLanguageFile(language.toStdString());
  window.show();
  QTest::qWait(200);
  Save(window, out, QStringLiteral("empty") + suffix);
  if (devices == 0) return 0;

  auto* list = window.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
  window.findChild<QPushButton*>(QStringLiteral("rfrshbtn"))->click();
  WaitFor([&] { return list->topLevelItemCount() >= devices; }, 5000);
  QTest::qWait(300);
  Save(window, out, QStringLiteral("devices") + suffix);
  return 0;
}
