// Program start: the main window, then the list editor and the save dialog,
// then the event loop.
#include <QApplication>

#include "app/edit_list_form.h"
#include "app/main_window.h"
#include "app/save_conf_form.h"

int main(int argc, char** argv) {
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZKV Configurator"));
  QApplication::setApplicationVersion(QStringLiteral(ZKV_VERSION));

  zkv::app::Tfmain fmain(zkv::app::TWindowSettings{});
  zkv::app::TFeditList editList(&fmain);
  zkv::app::TSaveConfForm saveForm(fmain.Configuration(), fmain.Prompts(), &fmain);
  fmain.SetDialogs(&editList, &saveForm);
  fmain.show();
  return QApplication::exec();
}
