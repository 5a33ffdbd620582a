// zkv-window-shots: saves a picture of the main window in one of the states a
// review looks at. It drives the window as a user would (buttons, menus)
// against whatever devices answer on the segment; scripts/screenshots.sh
// starts simulated ones in a private network namespace.
//
//   zkv-window-shots FILE.png SCENARIO [--language NAME] [--devices N]
//
// Scenarios: empty, devices (after discovery), loaded (a device's
// configuration downloaded), apply (Save and Apply waiting for the device),
// error (the device reported a failure), addobject (the list editor adding a
// VLAN), rename (the rename frame over a VLAN), commands (the device-command
// menu). The last three picture the screen, since a dialog or a menu is a
// window of its own.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

#include "app/edit_list_form.h"
#include "app/main_window.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int milliseconds = 15000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > milliseconds) return false;
    QTest::qWait(10);
  }
  return true;
}

template <typename T>
T* Find(QWidget& window, const char* name) {
  return window.findChild<T*>(QString::fromUtf8(name));
}

// The apply stage may pass within milliseconds: the picture is taken the
// moment the window shows it.
class TShotWindow : public zkv::app::Tfmain {
 public:
  using Tfmain::Tfmain;
  void ShowStatusPanel(const zkv::protocol::TStatusPanel& panel) override {
    Tfmain::ShowStatusPanel(panel);
    if (onPanel) onPanel(panel);
  }
  std::function<void(const zkv::protocol::TStatusPanel&)> onPanel;
};

// Makes the tree node with this caption current, as a click does.
bool SelectNode(QWidget& window, const QString& caption) {
  auto* tree = Find<QTreeWidget>(window, "TreeView1");
  const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty()) return false;
  for (QTreeWidgetItem* up = found.front()->parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
  tree->setCurrentItem(found.front());
  return true;
}

int Fail(const char* what) {
  std::fprintf(stderr, "zkv-window-shots: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: zkv-window-shots FILE.png SCENARIO [--language NAME] [--devices N]\n");
    return 2;
  }
  const QString file = args[1];
  const QString scenario = args[2];
  QString language;
  int devices = 1;
  for (int i = 3; i + 1 < args.size(); ++i) {
    if (args[i] == QStringLiteral("--language")) language = args[i + 1];
    if (args[i] == QStringLiteral("--devices")) devices = args[i + 1].toInt();
  }
  QDir().mkpath(QFileInfo(file).absolutePath());

  TShotWindow window(zkv::app::TWindowSettings{});
  zkv::app::TFeditList editList(&window);
  window.SetDialogs(&editList, nullptr);
  QWidget* over = nullptr;  // a dialog or menu in the picture, beside the window
  window.SetPopup([&](QMenu& menu) {
    menu.popup(Find<QPushButton>(window, "BitBtn6")->mapToGlobal(QPoint(0, 24)));
    over = &menu;
  });
  bool taken = false;
  auto take = [&] {
    QPixmap picture = window.grab();
    if (over != nullptr) {
      const QRect area = window.frameGeometry().united(over->frameGeometry());
      picture = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    }
    if (!picture.save(file)) return false;
    taken = true;
    std::printf("%s\n", qPrintable(file));
    return true;
  };
  if (!language.isEmpty()) window.ApplyLanguageFile(language.toStdString());
  window.show();
  QTest::qWait(300);

  if (scenario != QStringLiteral("empty")) {
    auto* list = Find<QTreeWidget>(window, "ListView1");
    Find<QPushButton>(window, "rfrshbtn")->click();
    if (!WaitFor([&] { return list->topLevelItemCount() >= devices; })) return Fail("no devices answered");
    QTest::qWait(200);
    if (scenario != QStringLiteral("devices")) {
      list->setCurrentItem(list->topLevelItem(0));
      Find<QAction>(window, "ConfigRecvFilesMnItm")->trigger();
      if (!WaitFor([&] { return window.Exchange().DownloadStage() == zkv::protocol::TDownloadStage::Loaded; })) {
        return Fail("the configuration did not load");
      }
      if (scenario == QStringLiteral("apply") || scenario == QStringLiteral("error")) {
        if (scenario == QStringLiteral("apply")) {
          window.onPanel = [&](const zkv::protocol::TStatusPanel& panel) {
            // Taken once the message's handling has set every control.
            if (!taken && panel.text == window.Exchange().Texts().StatusWaitApply) QTimer::singleShot(0, &window, take);
          };
        }
        Find<QPushButton>(window, "savebtn")->click();
        if (window.Exchange().ApplyStage() == zkv::protocol::TApplyStage::AwaitingLogin) {
          QTest::keyClicks(Find<QLineEdit>(window, "Edit1"), QStringLiteral("admin"));
          QTest::keyClicks(Find<QLineEdit>(window, "Edit2"), QStringLiteral("admin"));
          Find<QPushButton>(window, "authokbtn")->click();
        }
        const auto stage = scenario == QStringLiteral("apply") ? zkv::protocol::TApplyStage::Applied
                                                               : zkv::protocol::TApplyStage::Failed;
        if (!WaitFor([&] { return window.Exchange().ApplyStage() == stage; })) return Fail("the stage never came");
        if (scenario == QStringLiteral("apply")) return taken ? 0 : Fail("the apply stage was never shown");
      }
      if (scenario == QStringLiteral("addobject")) {
        if (!SelectNode(window, QString::fromUtf8("Виртуальные сети"))) return Fail("no VLAN list");
        window.BitBtn7Click();
        if (window.PopupMenu1()->actions().isEmpty()) return Fail("nothing to add");
        window.PopupMenu1()->hide();
        window.PopupMenu1()->actions().front()->trigger();
        editList.move(window.geometry().topLeft() + QPoint(240, 140));
        over = &editList;
      } else if (scenario == QStringLiteral("rename")) {
        if (!SelectNode(window, QStringLiteral("VLAN 20"))) return Fail("no VLAN 20");
        window.BitBtn9Click();
      } else if (scenario == QStringLiteral("commands")) {
        Find<QPushButton>(window, "BitBtn6")->click();
        if (window.PopupMenu1()->actions().isEmpty()) return Fail("the device has no commands");
      }
    }
  }
  QTest::qWait(150);
  return take() ? 0 : Fail("cannot write the picture");
}
