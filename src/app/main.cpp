// Program start: the main window, then the list editor and the save dialog,
// then the event loop; a folder or project file named on the command line
// (or by the file manager) opens once the window shows.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

#include "app/desktop_palette.h"
#include "app/edit_list_form.h"
#include "app/main_window.h"
#include "app/save_conf_form.h"
#include "app/version_request.h"
#include "zkv_version.h"

int main(int argc, char** argv) {
  if (zkv::app::AsksForVersion(argc, argv)) {
    std::puts("zkv-configurator " ZKV_VERSION);
    return 0;
  }
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZKV Configurator"));
  QApplication::setApplicationVersion(QStringLiteral(ZKV_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Edits the configuration of ZKV controller devices."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("A configuration folder or a .quilm project."),
                               QStringLiteral("[FOLDER|FILE.quilm]"));
  parser.process(app);
  zkv::app::ApplyPaletteFromEnvironment();

  zkv::app::Tfmain fmain(zkv::app::TWindowSettings{});
  zkv::app::TFeditList editList(&fmain);
  zkv::app::TSaveConfForm saveForm(fmain.Configuration(), fmain.Prompts(), &fmain);
  fmain.SetDialogs(&editList, &saveForm);
  fmain.show();
  const QStringList paths = parser.positionalArguments();
  if (!paths.isEmpty()) {
    const QString path = paths.front();
    QTimer::singleShot(0, &fmain, [&fmain, path] { fmain.OpenPath(path); });
  }
  return QApplication::exec();
}
