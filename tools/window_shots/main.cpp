// zkv-window-shots: saves a picture of the main window in one of the states a
// review looks at. It drives the window as a user would (buttons, menus)
// against whatever devices answer on the segment; scripts/screenshots.sh
// starts simulated ones in a private network namespace.
//
//   zkv-window-shots FILE.png SCENARIO [--language NAME] [--devices N] [--size WxH] [--filter TEXT]
//
// Scenarios: empty, devices (after discovery), loaded (a device's
// configuration downloaded), apply (Save and Apply waiting for the device),
// error (the device reported a failure); and on the downloaded demo
// configuration: editor (a section with a check box, numbers and an array),
// dropdown (a section with drop-down lists), array (the array editor open over
// a row), failed (an apply with one valid and one invalid row: the red row and
// the "Validation error" box), addobject (the list editor adding a VLAN),
// rename (the rename frame over a VLAN), commands (the device-command menu),
// changeset and changeset-text (the two tabs of what Save and Apply is about
// to send: two values changed, one of them leaving an invalid VLAN), restore
// (the device's backups after a download and a send), changed (a value
// applied: its node and row in bold), undo (the same, with the Edit menu open),
// applied (Save and Apply confirmed by the device).
// Pictures with a dialog or a menu show the screen, since those are windows
// of their own. --size resizes the window once shown; --filter types into the
// tree's filter box once the configuration is there; ZKV_PALETTE=dark takes
// the dark palette. The window's per-user settings go to a temporary folder,
// so a picture never depends on the user's last session.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

#include "app/desktop_palette.h"
#include <QPlainTextEdit>
#include <QTabWidget>

#include "app/change_set_form.h"
#include "app/edit_list_form.h"
#include "app/restore_form.h"
#include "app/version_request.h"
#include "app/main_window.h"
#include "editor/config_tree.h"
#include "editor/param_panel.h"
#include "zkv_version.h"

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

// Qt's dialogs, but the change set and the backup list are pictured (and
// cancelled) when the scenario is about them; otherwise Save and Apply sends.
class TShotPrompts : public zkv::app::TDialogPrompts {
 public:
  bool ReviewChangeSet(zkv::app::TChangeSetForm& form) override {
    if (!scenario.startsWith(QStringLiteral("changeset"))) return true;
    if (scenario == QStringLiteral("changeset-text")) form.PageControl()->setCurrentIndex(1);
    Picture(form);
    return false;
  }
  // The applied state is pictured when the offer to download comes: the
  // status panel says what the device confirmed. No download follows, and
  // no other scenario shows the box: nobody would answer it.
  bool AskDownloadAgain(QWidget* parent, const QString& /*title*/, const QString& /*text*/) override {
    if (scenario != QStringLiteral("applied")) return false;
    QTest::qWait(300);
    saved = parent->window()->grab().save(file);
    return false;
  }
  // The reboot notice of an apply would wait for a click nobody makes; the
  // picture of the applied state comes after it.
  void ShowMessage(QWidget* parent, const QString& title, const QString& text) override {
    if (scenario == QStringLiteral("applied")) return;
    TDialogPrompts::ShowMessage(parent, title, text);
  }
  std::optional<int> ChooseBackup(zkv::app::TRestoreForm& form) override {
    Picture(form);
    return std::nullopt;
  }
  void Picture(QWidget& form) {
    form.show();
    QTest::qWait(300);
    saved = form.grab().save(file);
    form.hide();
  }
  QString scenario;
  QString file;
  bool saved = false;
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

// Shows a section in the parameter panel by clicking its tree node.
bool ShowSection(zkv::app::Tfmain& window, const char* path) {
  const zkv::editor::TCatTreeMap* entry = window.Tree().FindMapByPath(path);
  if (entry == nullptr || entry->TreeNode == nullptr) return false;
  auto* tree = Find<QTreeWidget>(window, "TreeView1");
  tree->scrollToItem(entry->TreeNode);
  const QRect place = tree->visualItemRect(entry->TreeNode);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
  QTest::qWait(100);
  return window.Panel().CurrentPath() == path;
}

const zkv::editor::TParamRow* Row(zkv::app::Tfmain& window, const char* path) {
  for (const zkv::editor::TParamRow& row : window.Panel().Rows()) {
    if (row.Path == path) return &row;
  }
  return nullptr;
}

// Types into a row's edit box as a user would: select everything, type.
bool TypeInto(zkv::app::Tfmain& window, const char* path, const char* text) {
  const zkv::editor::TParamRow* row = Row(window, path);
  auto* edit = row == nullptr ? nullptr : qobject_cast<QLineEdit*>(row->Editor);
  if (edit == nullptr) return false;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QString::fromUtf8(text));
  return true;
}

// Runs the editor scenarios on the loaded demo configuration.
int EditorScenario(zkv::app::Tfmain& window, const QString& scenario, const QString& file) {
  if (!ShowSection(window, scenario == QStringLiteral("dropdown") ? "logging" : "ntp")) return Fail("no such section");
  if (scenario == QStringLiteral("array")) {
    const zkv::editor::TParamRow* row = Row(window, "ntp:servers");
    if (row == nullptr || row->OpenButton == nullptr) return Fail("no array row");
    row->OpenButton->click();
  }
  if (scenario == QStringLiteral("failed")) {
    if (!TypeInto(window, "ntp:poll_interval", "5000") || !TypeInto(window, "ntp:max_offset", "2.5")) {
      return Fail("no rows to type into");
    }
    // The box is modal: the screen is taken while it is up, then the box is
    // answered and apply returns.
    bool saved = false;
    QTimer::singleShot(500, &window, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      const QRect frame = window.frameGeometry().united(box->frameGeometry());
      saved = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file);
      box->close();
    });
    Find<QPushButton>(window, "BitBtn5")->click();
    QTest::qWait(100);
    if (!saved) return Fail("no \"Validation error\" box came up");
    std::printf("%s\n", qPrintable(file));
    return 0;
  }
  if (scenario == QStringLiteral("changed") || scenario == QStringLiteral("undo")) {
    if (!TypeInto(window, "ntp:max_offset", "2.5")) return Fail("no row to type into");
    Find<QPushButton>(window, "BitBtn5")->click();
    QTest::qWait(150);
    if (!Find<QAction>(window, "UndoMnItm")->isEnabled()) return Fail("the change cannot be undone");
  }
  if (scenario == QStringLiteral("undo")) {
    // The menu is a window of its own: the screen is taken while it is open.
    auto* menu = Find<QMenu>(window, "EditMnItm");
    window.menuBar()->setActiveAction(menu->menuAction());
    QTest::qWait(300);
    const QRect frame = window.frameGeometry().united(menu->frameGeometry());
    const bool saved = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file);
    menu->hide();
    if (!saved) return Fail("cannot write the picture");
    std::printf("%s\n", qPrintable(file));
    return 0;
  }
  QTest::qWait(150);
  if (!window.grab().save(file)) return Fail("cannot write the picture");
  std::printf("%s\n", qPrintable(file));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (zkv::app::AsksForVersion(argc, argv)) {
    std::puts("zkv-window-shots " ZKV_VERSION);
    return 0;
  }
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 3) {
    std::fprintf(stderr,
                 "usage: zkv-window-shots FILE.png SCENARIO [--language NAME] [--devices N] [--size WxH] "
                 "[--filter TEXT]\n");
    return 2;
  }
  const QString file = args[1];
  const QString scenario = args[2];
  QString language;
  QString filter;
  QSize size;
  int devices = 1;
  for (int i = 3; i + 1 < args.size(); ++i) {
    if (args[i] == QStringLiteral("--language")) language = args[i + 1];
    if (args[i] == QStringLiteral("--devices")) devices = args[i + 1].toInt();
    if (args[i] == QStringLiteral("--filter")) filter = args[i + 1];
    if (args[i] == QStringLiteral("--size")) {
      const QStringList sides = args[i + 1].split(QLatin1Char('x'));
      if (sides.size() == 2) size = QSize(sides[0].toInt(), sides[1].toInt());
    }
  }
  QDir().mkpath(QFileInfo(file).absolutePath());
  zkv::app::ApplyPaletteFromEnvironment();

  const QTemporaryDir userSettings;
  TShotPrompts prompts;
  prompts.scenario = scenario;
  prompts.file = file;
  zkv::app::TWindowSettings settings;
  settings.userSettingsFile = (userSettings.path() + QStringLiteral("/user.conf")).toStdString();
  settings.prompts = &prompts;
  TShotWindow window(settings);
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
  if (size.isValid()) window.resize(size);
  QTest::qWait(300);
  auto applyFilter = [&] {
    if (filter.isEmpty()) return;
    auto* edit = Find<QLineEdit>(window, "TreeFilterEdit");
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(edit, filter);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::qWait(100);
  };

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
      if (scenario == QStringLiteral("apply") || scenario == QStringLiteral("error") ||
          scenario == QStringLiteral("applied")) {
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
        const auto stage = scenario == QStringLiteral("error") ? zkv::protocol::TApplyStage::Failed
                                                               : zkv::protocol::TApplyStage::Applied;
        if (!WaitFor([&] { return window.Exchange().ApplyStage() == stage; })) return Fail("the stage never came");
        if (scenario == QStringLiteral("apply")) return taken ? 0 : Fail("the apply stage was never shown");
        if (scenario == QStringLiteral("applied")) {
          if (!WaitFor([&] { return prompts.saved; })) return Fail("the applied state was never shown");
          std::printf("%s\n", qPrintable(file));
          return 0;
        }
      }
      applyFilter();
      if (scenario == QStringLiteral("editor") || scenario == QStringLiteral("dropdown") ||
          scenario == QStringLiteral("array") || scenario == QStringLiteral("failed") ||
          scenario == QStringLiteral("changed") || scenario == QStringLiteral("undo")) {
        return EditorScenario(window, scenario, file);
      }
      if (scenario.startsWith(QStringLiteral("changeset")) || scenario == QStringLiteral("restore")) {
        zkv::TConfigurationSet& set = window.Configuration();
        zkv::TYAMLFile& network = *set.Files()[static_cast<std::size_t>(set.FindFileIndex("network.yaml"))];
        network.EditNode("interfaces:eth0:mtu", std::string("1400"), std::nullopt);
        if (scenario == QStringLiteral("restore")) {
          Find<QPushButton>(window, "savebtn")->click();
          if (!WaitFor([&] { return window.Exchange().ApplyStage() == zkv::protocol::TApplyStage::Applied; })) {
            return Fail("the configuration was not applied");
          }
          // The window closes the configuration once it is applied: downloaded again.
          if (!WaitFor([&] { return list->topLevelItemCount() >= 1; })) return Fail("the device did not come back");
          list->setCurrentItem(list->topLevelItem(0));
          Find<QAction>(window, "ConfigRecvFilesMnItm")->trigger();
          if (!WaitFor([&] { return window.Exchange().DownloadStage() == zkv::protocol::TDownloadStage::Loaded; })) {
            return Fail("the configuration did not load again");
          }
          window.RestoreMnItm()->trigger();
        } else {
          // Renamed below the editor's checks: an object the rules refuse.
          network.EditNode("interfaces:eth0:vlans:vlan20:id", std::string("30"), std::nullopt);
          network.EditNode("interfaces:eth0:vlans:vlan20", std::nullopt, std::string("vlan40"));
          window.RebuildTrees();
          Find<QPushButton>(window, "savebtn")->click();
        }
        if (!prompts.saved) return Fail("the dialog was not pictured");
        std::printf("%s\n", qPrintable(file));
        return 0;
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
