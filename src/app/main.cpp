// Program start: the main window, then the list editor and the save dialog,
// then the event loop.
#include <QApplication>

#include "app/edit_list_form.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZKV Configurator"));
  QApplication::setApplicationVersion(QStringLiteral(ZKV_VERSION));

  zkv::app::Tfmain fmain(zkv::app::TWindowSettings{});
  zkv::app::TFeditList editList(&fmain);
  fmain.SetDialogs(&editList, nullptr);
  fmain.show();
  return QApplication::exec();
}
