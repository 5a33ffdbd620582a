// The main window offscreen: its controls, start-up and shut-down, the sender
// menu, and loading and closing configurations through the menu. Nothing here
// sends a datagram: the window listens on a free port and no test discovers.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/save_conf_form.h"
#include "protocol/package_writer.h"
#include "../protocol/protocol_test_util.h"
#include "demo_window.h"
#include "recording_prompts.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;

// Each test gets a program folder and a working folder of its own under root, and opens the window
// itself, after writing whatever files the window should find at start-up.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    fs::create_directories(root / "app");
    fs::create_directories(root / "work");
  }
  // The window was given a pointer to prompts and paths inside folder, so it has to be gone before
  // either of them.
  ~MainWindowTest() override {
    window.reset();
  }

  // An empty appDir stands for root/app. On a second call the new window is built before the old
  // one is destroyed, so two exist for a moment; port 0 lets the system pick a free port for each.
  // References to the earlier window or its controls are invalid afterwards.
  Tfmain& Open(const fs::path& appDir = {}) {
    TWindowSettings settings;
    settings.appDir = appDir.empty() ? root / "app" : appDir;
    settings.workingFolder = root / "work";
    settings.port = 0;
    settings.prompts = &prompts;
    window = std::make_unique<Tfmain>(settings);
    return *window;
  }

  template <typename T>
  T* Find(const char* name) const {
    // Searches all levels below the window and gives null when the name or the type does not fit.
    // Most callers use the result unchecked, so a wrong name crashes the test.
    return window->findChild<T*>(QString::fromUtf8(name));
  }

  // The shipped demo configuration, copied so that loads can change it.
  fs::path DemoFolder() const {
    const fs::path demo = root / "demo";
    test::CopyDemo(demo, true);
    return demo;
  }

  QStringList TopLevelCaptions() const {
    QStringList captions;
    auto* tree = Find<QTreeWidget>("TreeView1");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) captions.append(tree->topLevelItem(i)->text(0));
    return captions;
  }

  // The demo's objects in file order (network, services, system), by their visible names.
  static QStringList DemoTopLevelCaptions() {
    // network.yaml stands for its parameters at the left margin (dns, search_domains).
    return QString::fromUtf8("network.yaml|Сетевые интерфейсы|Серверы верхнего уровня|Маршруты|Службы|Пользователи|"
                             "Общие настройки|Синхронизация времени|Журнал")
        .split('|');
  }

  // The whole tree as indented captions, one line per node.
  std::string Outline() const {
    std::string out;
    // A std::function rather than auto, because the lambda calls itself by name. Each level adds
    // two spaces: "VLAN 20" at depth 3 is written with six.
    std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* item, int depth) {
      out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + item->text(0).toStdString() + "\n";
      for (int i = 0; i < item->childCount(); ++i) add(item->child(i), depth + 1);
    };
    auto* tree = Find<QTreeWidget>("TreeView1");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) add(tree->topLevelItem(i), 0);
    return out;
  }

  // The order of these members matters: root is initialised from folder, and destruction runs
  // backwards, so window goes before prompts and the folder goes last.
  zkv::test::TTempFolder folder;
  const fs::path root = folder.Path();
  test::TRecordingPrompts prompts;
  std::unique_ptr<Tfmain> window;
};

TEST_F(MainWindowTest, ControlsHaveTheirPlaceSizeCaptionAndStateAtStart) {
  Tfmain& w = Open();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ZKV Configurator"));
  EXPECT_EQ(w.width(), 770);
  // The height is that of the central widget and the status bar together; the menu bar is left out
  // of the sum.
  EXPECT_EQ(w.centralWidget()->height() + w.statusBar()->height(), 462);
  EXPECT_LT(w.minimumWidth(), w.maximumWidth()) << "the window can grow";

  struct Expected {
    const char* name;
    int width;   // -1: not fixed
    int height;  // -1: not fixed
    bool enabled;
    bool visible;  // shown once the window is
    const char* caption;
  };
  // A null caption means that no text is compared, not that the control has none.
  const Expected controls[] = {
      {"Panel7", 232, -1, true, true, nullptr},
      {"BitBtn7", 32, 32, false, true, nullptr},
      {"BitBtn8", 32, 32, false, true, nullptr},
      {"BitBtn9", 32, 32, false, true, nullptr},
      {"TreeView1", 232, -1, true, true, nullptr},
      {"fndlbl", -1, -1, true, true, "Обнаруженные устройства:"},
      {"rfrshbtn", -1, -1, true, true, "Обнаружить"},
      {"ListView1", -1, 121, true, true, nullptr},
      {"BitBtn4", 32, 32, false, true, nullptr},
      {"BitBtn6", 32, 32, false, true, nullptr},
      {"BitBtn5", 32, 32, false, true, nullptr},
      {"pthlbl", -1, -1, true, true, "Путь:"},
      {"savebtn", 214, -1, false, true, "Сохранить и применить"},
      {"clsbtn", 214, -1, true, true, "Выход"},
      {"Memo1", 335, -1, true, false, nullptr},
      {"dbglglbl", -1, -1, true, false, "Лог отладки:"},
      {"savelogbtn", -1, -1, true, false, "Сохранить лог"},
      {"Panel4", -1, -1, true, false, nullptr},
      {"errokbtn", -1, -1, true, false, "ОК"},
      {"errgetlogbtn", -1, -1, true, false, "Получить лог"},
      {"authokbtn", -1, -1, true, false, "ОК"},
      {"authcnclbtn", -1, -1, true, false, "Отмена"},
      {"Panel8", -1, -1, true, false, nullptr},
      {"Panel9", -1, -1, true, false, nullptr},
      {"ComboBox1", -1, -1, true, false, nullptr},
      {"ComboBox2", -1, -1, true, false, nullptr},
      {"StringGrid1", -1, -1, true, false, nullptr},
      {"BitBtn1", -1, -1, true, false, nullptr},
      {"StatusBar1Panel0", 100, -1, true, true, "Подсказка:"},
  };
  // Must come before the loop: isVisible() is false for every child of a window that has not been
  // shown, and the layout sets the final sizes only then.
  w.show();
  for (const Expected& c : controls) {
    SCOPED_TRACE(c.name);
    auto* widget = Find<QWidget>(c.name);
    ASSERT_NE(widget, nullptr);
    if (c.width >= 0) {
      EXPECT_EQ(widget->width(), c.width);
    }
    if (c.height >= 0) {
      EXPECT_EQ(widget->height(), c.height);
    }
    // Both answers include the parents: a control inside a disabled or hidden panel counts as
    // disabled or hidden itself.
    EXPECT_EQ(widget->isEnabled(), c.enabled);
    EXPECT_EQ(widget->isVisible(), c.visible);
    if (c.caption != nullptr) {
      QString text;
      // Only labels and buttons yield a text. Giving a caption to another kind of control in the
      // table would compare it with an empty string and fail.
      if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
      EXPECT_EQ(text, QString::fromUtf8(c.caption));
    }
  }
  EXPECT_EQ(Find<QLineEdit>("Edit2")->echoMode(), QLineEdit::Password);
  const QFont status = Find<QLabel>("statuslbl")->font();
  EXPECT_TRUE(status.italic() && status.underline());
  EXPECT_EQ(status.pixelSize(), 19);

  auto* list = Find<QTreeWidget>("ListView1");
  const char* columns[] = {"Устройство", "MAC-Адрес", "IP-Адрес", "Имя", "HW", "FW"};
  const int widths[] = {130, 100, 100, 130, 35, 35};
  ASSERT_EQ(list->columnCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(list->headerItem()->text(i), QString::fromUtf8(columns[i]));
    EXPECT_EQ(list->columnWidth(i), widths[i]);
  }
}

TEST_F(MainWindowTest, MenuItemsCarryTheirNamesCaptionsAndState) {
  Tfmain& w = Open();
  struct Item {
    const char* name;
    const char* caption;
    bool enabled;
  };
  const Item items[] = {
      {"LoadFilesMnItm", "Открыть файлы из папки", true},
      {"LoadFileMnItm", "Открыть файл конфигурации", true},
      {"ConfigSaveFilesMnItm", "Сохранить текущую конфигурацию", true},
      {"ConfigRecvFilesMnItm", "Выгрузить конфигурацию из ЛМ-Д", true},
      {"ConfigSendFilesMnItm", "Загрузить конфигурацию в ЛМ-Д", false},
      {"ConfigCloseMnItm", "Закрыть конфигурацию ", true},
      {"AboutMnItm", "О программе ", true},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    auto* action = Find<QAction>(item.name);
    ASSERT_NE(action, nullptr);
    // The comparison is exact, so the space at the end of "Закрыть конфигурацию " and "О программе
    // " is required.
    EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
    EXPECT_EQ(action->isEnabled(), item.enabled);
  }
  const std::pair<const char*, const char*> menus[] = {
      {"ConfigMnItm", "Конфигурация"},        {"ConfigLoadFilesMnItm", "Открыть конфигурацию"},
      {"NtWrkMnItm", "Сеть "},                {"ConfigSndrIpMnItm", "Отправлять запросы с адреса: "},
      {"ProgrammMnItm", "Программа "},        {"DebugMnItm", "Отладка "},
  };
  for (const auto& [name, caption] : menus) {
    auto* menu = Find<QMenu>(name);
    ASSERT_NE(menu, nullptr) << name;
    EXPECT_EQ(menu->title(), QString::fromUtf8(caption)) << name;
  }
  // The menu's action is asked because isVisible() on a QMenu says whether it is popped up at the
  // moment, not whether the menu bar shows it.
  EXPECT_FALSE(Find<QMenu>("DebugMnItm")->menuAction()->isVisible());
  EXPECT_EQ(w.menuBar()->objectName(), QStringLiteral("MainMenu1"));
}

TEST_F(MainWindowTest, TheOptionsFileDecidesTheDebugLog) {
  struct Case {
    const char* options;  // nullptr: no file
    int width;
    bool log;
  };
  // The log needs the value 1 in section "Interface": the same key in another section leaves it
  // off. CRLF line ends are covered by the case with 0.
  const Case cases[] = {
      {nullptr, 770, false},
      {"[Interface]\nDebugIsOn=1\n", 1113, true},
      {"[Interface]\r\nDebugIsOn=0\r\n", 770, false},
      {"[Other]\nDebugIsOn=1\n", 770, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options == nullptr ? "no file" : c.options);
    // Clears the previous case's file; it is no error when there is none, as in the first round.
    fs::remove(root / "app" / "options.conf");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Open() reads it.
    if (c.options != nullptr) std::ofstream(root / "app" / "options.conf") << c.options;
    Tfmain& w = Open();
    w.show();
    EXPECT_EQ(w.DebugIsOn(), c.log);
    EXPECT_EQ(w.width(), c.width);
    EXPECT_EQ(Find<QWidget>("Memo1")->isVisible(), c.log);
    EXPECT_EQ(Find<QWidget>("savelogbtn")->isVisible(), c.log);
    // The close button stays at the right edge of either width.
    auto* close = Find<QPushButton>("clsbtn");
    // The button's right edge in window coordinates, 6 pixels inside the window: 764 for a width
    // of 770 and 1107 for 1113.
    EXPECT_EQ(close->mapTo(&w, QPoint(close->width(), 0)).x(), c.width - 6);
    // Every received text goes to the log, even one for another tool.
    w.Dispatcher().DispatchMessage("someone-else%ZKVWhoHas", "127.0.0.9");
    // Compared with c.log, so the text has to be in the memo when the log is on and absent when it
    // is off.
    EXPECT_EQ(Find<QPlainTextEdit>("Memo1")->toPlainText().contains(QStringLiteral("someone-else%ZKVWhoHas")), c.log);
  }
}

TEST_F(MainWindowTest, DefaultLngSetsCaptionsAndTextsAtStartAndTheLanguageMenuSwitches) {
  // Default.lng is taken at start without a choice. It names one load key, which the submenu and
  // both of its actions share, and the spaces in " Open " must survive.
  std::ofstream(root / "app" / "Default.lng") << "[Controls]\nrfrshbtn=Find devices\nConfigLoadFilesMnItmStr= Open \n"
                                                 "[Messages]\nStatusWaitParams=Fetching\n";
  fs::create_directories(root / "app" / "lang");
  fs::copy_file(fs::path(ZKV_SOURCE_DIR) / "lang/English.lng", root / "app" / "lang" / "English.lng");
  Tfmain& w = Open();
  EXPECT_EQ(Find<QPushButton>("rfrshbtn")->text(), QStringLiteral("Find devices"));
  for (const char* item : {"LoadFilesMnItm", "LoadFileMnItm"}) {
    EXPECT_EQ(Find<QAction>(item)->text(), QStringLiteral(" Open ")) << item;
  }
  EXPECT_EQ(Find<QMenu>("ConfigLoadFilesMnItm")->title(), QStringLiteral(" Open "));
  EXPECT_EQ(Find<QMenu>("NtWrkMnItm")->title(), QStringLiteral("Сеть "));  // not in the file: the default
  EXPECT_EQ(Find<QPushButton>("clsbtn")->text(), QStringLiteral("Выход"));
  EXPECT_EQ(w.Exchange().Texts().StatusWaitParams, "Fetching");
  EXPECT_EQ(Find<QPushButton>("BitBtn7")->toolTip(), QStringLiteral("Добавить объект"));

  // The Language menu lists the file found in a subfolder; choosing it applies it at once.
  QAction* english = nullptr;
  // The menu shows the file's name without folder or extension, so the entry is looked up by text;
  // its position depends on which other files are found.
  for (QAction* item : Find<QMenu>("LanguageMnItm")->actions()) {
    if (item->text() == QStringLiteral("English")) english = item;
  }
  ASSERT_NE(english, nullptr);
  english->trigger();
  EXPECT_EQ(Find<QPushButton>("rfrshbtn")->text(), QStringLiteral("Discover"));
  EXPECT_EQ(Find<QMenu>("NtWrkMnItm")->title(), QStringLiteral("Network"));
  EXPECT_EQ(Find<QPushButton>("BitBtn7")->toolTip(), QStringLiteral("Add object"));
  // The exchange keeps texts of its own, apart from the widgets. They must follow the switch too,
  // or the status line would stay with "Fetching".
  EXPECT_EQ(w.Exchange().Texts().StatusWaitParams, "Receiving configuration");
  EXPECT_EQ(w.CurrentLanguageFile(), root / "app" / "lang" / "English.lng");
}

TEST_F(MainWindowTest, TheLogIsSavedBesideTheProgramUnderTheMomentsName) {
  std::ofstream(root / "app" / "options.conf") << "[Interface]\nDebugIsOn=1\n";
  Tfmain& w = Open();
  w.WriteDebugLog("first line");
  w.WriteDebugLog("second line");
  Find<QPushButton>("savelogbtn")->click();
  EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
  std::vector<fs::path> logs;
  // options.conf lies in the same folder, so only names with the log's ending are collected.
  for (const auto& entry : fs::directory_iterator(root / "app")) {
    if (entry.path().string().ends_with("-log.log")) logs.push_back(entry.path());
  }
  ASSERT_EQ(logs.size(), 1u);
  // DD_MM_YYYY_hh_mm_ss-log.log
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_\\d\\d-log\\.log$"))
                  .match(QString::fromStdString(logs[0].filename().string()))
                  .hasMatch())
      << logs[0];
  // Binary mode keeps the line ends as written. Each of the two lines must end in CRLF, the last
  // one included.
  std::ifstream in(logs[0], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "first line\r\nsecond line\r\n");
}

// Installed, the program's data folder is not the user's to write: the log
// goes to the user's data folder then, and the status bar says where.
TEST_F(MainWindowTest, ALogTheProgramsFolderCannotTakeGoesToTheUsersDataFolder) {
  // Not a folder at all: no write can succeed there, even as root.
  std::ofstream(root / "file") << "x";
  Open(root / "file" / "app");
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied at once, because the setenv call below may invalidate the pointer that getenv returned.
  // The null pointer itself is kept to tell "not set" from "set but empty".
  const std::string before = saved != nullptr ? saved : "";
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  // No options.conf can be read there, so the log is off: its memo is filled directly.
  Find<QPlainTextEdit>("Memo1")->appendPlainText(QStringLiteral("a line"));
  Find<QPushButton>("savelogbtn")->click();
  // Put back before the checks, so that a failed assertion cannot leave the changed variable to
  // later tests in the same process. A variable that was not set is removed, not set to an empty
  // string.
  if (saved != nullptr) ::setenv("XDG_DATA_HOME", before.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
  std::vector<fs::path> logs;
  for (const auto& entry : fs::directory_iterator(root / "data" / "zkv-configurator" / "logs")) logs.push_back(entry.path());
  ASSERT_EQ(logs.size(), 1u);
  std::ifstream in(logs[0], std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "a line\r\n");
  const QString status = Find<QLabel>("StatusBar1Panel1")->text();
  // The message must hold the full path, since the user did not choose this folder and could not
  // guess it.
  EXPECT_TRUE(status.contains(QString::fromStdString(logs[0].string()))) << status.toStdString();
}

TEST_F(MainWindowTest, TheSaveDialogOpensFromTheMenuWithTheCurrentLanguage) {
  fs::create_directories(root / "app" / "lang");
  fs::copy_file(fs::path(ZKV_SOURCE_DIR) / "lang/English.lng", root / "app" / "lang" / "English.lng");
  Tfmain& w = Open();
  // The form is a local object with the window as its parent. It is destroyed at the end of the
  // test, before the fixture's window, and so leaves the parent's list of children in time; the
  // other way round the window would delete an object on the stack.
  TSaveConfForm form(w.Configuration(), w.Prompts(), &w);
  w.SetDialogs(nullptr, &form);
  // Applied after SetDialogs and before the form is opened. The captions are read while the form
  // is open, so they show what the user would see.
  w.ApplyLanguageFile("English");
  QString title;
  QString ok;
  // Queued before the menu action, because trigger() returns only when the dialog is closed. The
  // dialog's own event loop runs this function, which notes the texts and presses Cancel; without
  // it the test would hang.
  QTimer::singleShot(0, &form, [&] {
    title = form.windowTitle();
    ok = form.findChild<QPushButton*>(QStringLiteral("OKbtn"))->text();
    form.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
  });
  Find<QAction>("ConfigSaveFilesMnItm")->trigger();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(title, QStringLiteral("Save configuration"));
  EXPECT_EQ(ok, QStringLiteral("Save"));
}

TEST_F(MainWindowTest, TheReceivingThreadStopsWhenTheWindowCloses) {
  Tfmain& w = Open();
  w.show();
  // Without this check a receiver that never started would pass as stopped.
  ASSERT_FALSE(w.ReceiverStopped());
  QElapsedTimer timer;
  timer.start();
  // click() runs the connected slots before it returns, so the measured time covers the whole
  // shutdown, and no events need to be processed before the checks.
  Find<QPushButton>("clsbtn")->click();
  const qint64 elapsed = timer.elapsed();
  EXPECT_TRUE(w.ReceiverStopped());
  EXPECT_FALSE(w.isVisible());
  EXPECT_LT(elapsed, 100) << "the receiving thread must stop at once, not after a poll interval";
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ZKV Configurator"));
}

TEST_F(MainWindowTest, TheSenderMenuTicksTheChosenAddressAndSendsFromIt) {
  Tfmain& w = Open();
  QList<QAction*> items = Find<QMenu>("ConfigSndrIpMnItm")->actions();
  ASSERT_FALSE(items.isEmpty());
  // The first entry is the wildcard address, which leaves the choice of the local address to the
  // system. It is the one ticked at start.
  EXPECT_EQ(items[0]->text(), QStringLiteral("0.0.0.0"));
  for (int i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->objectName(), QStringLiteral("SelIpSendrAddr%1").arg(i));
    EXPECT_EQ(items[i]->isChecked(), i == 0);
  }
  // Switching needs a second address. The checks above have already run, so on such a machine only
  // the rest is left out.
  if (items.size() < 2) GTEST_SKIP() << "this machine has a single local address";
  items.last()->trigger();
  // Exactly one entry may be ticked: with three, choosing the last must give unticked, unticked,
  // ticked.
  for (int i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->isChecked(), i == items.size() - 1) << i;
  EXPECT_EQ(QString::fromStdString(w.Transport().SenderAddress()), items.last()->text());
  // Going back checks the other direction: the first tick returns, the last is cleared, and the
  // transport gets the wildcard address again.
  items.first()->trigger();
  EXPECT_EQ(w.Transport().SenderAddress(), "0.0.0.0");
  EXPECT_TRUE(items.first()->isChecked());
  EXPECT_FALSE(items.last()->isChecked());
}

TEST_F(MainWindowTest, AFolderLoadsAfterTheChoiceAndACancelledChoiceKeepsIt) {
  Tfmain& w = Open();
  // One answer for two uses of the chooser: the first trigger below takes it, and the second finds
  // none left, which counts as cancelled.
  prompts.folders = {QString::fromStdString(DemoFolder().string())};
  Find<QAction>("LoadFilesMnItm")->trigger();
  EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
  const std::size_t files = w.Configuration().Files().size();
  ASSERT_GE(files, 2u);
  // The rules are held apart from the objects: they must be loaded, yet configurator.yaml must not
  // show up as a node of the tree.
  ASSERT_NE(w.Configuration().Rules(), nullptr);
  EXPECT_EQ(TopLevelCaptions(), DemoTopLevelCaptions());
  EXPECT_FALSE(TopLevelCaptions().contains(QStringLiteral("configurator.yaml")));

  // Cancelled: the loaded configuration and its tree stay.
  Find<QAction>("LoadFilesMnItm")->trigger();
  EXPECT_EQ(w.Configuration().Files().size(), files);
  EXPECT_EQ(TopLevelCaptions(), DemoTopLevelCaptions());

  // Closing has to clear the files, the rules and the tree together, as nodes left behind would
  // stand for objects that no longer exist.
  Find<QAction>("ConfigCloseMnItm")->trigger();
  EXPECT_TRUE(w.Configuration().Files().empty());
  EXPECT_EQ(w.Configuration().Rules(), nullptr);
  EXPECT_TRUE(w.TreeIsEmpty());
  EXPECT_FALSE(Find<QPushButton>("savebtn")->isEnabled());
}

TEST_F(MainWindowTest, AProjectLoadsThroughTheChooserWithBothFilters) {
  // A project written from the demo folder.
  const fs::path project = root / "demo.quilm";
  {
    // A configuration set of its own, in an inner block, writes the project before the window
    // exists. The window can therefore get its content only from the project file.
    TConfigurationSet set;
    zkv::test::TRecordingView quiet;
    // Both calls return something that is false on success, hence ASSERT_FALSE.
    ASSERT_FALSE(set.LoadFolder(DemoFolder(), quiet));
    ASSERT_FALSE(SaveProject(set, project.string()));
  }
  Tfmain& w = Open();
  prompts.openFiles = {QString::fromStdString(project.string())};
  Find<QAction>("LoadFileMnItm")->trigger();
  // The filters form a single string with ";;" between them, the form Qt's file dialogs take.
  EXPECT_EQ(prompts.lastFilters, QStringLiteral("Quilm Projects (*.quilm);;YAML Files (*.yaml)"));
  const std::size_t files = w.Configuration().Files().size();
  EXPECT_GE(files, 2u);
  EXPECT_EQ(TopLevelCaptions(), DemoTopLevelCaptions());
  // Loading a project never offers Save and Apply: it is not a device's configuration.
  EXPECT_FALSE(Find<QPushButton>("savebtn")->isEnabled());

  // The only prepared file name has been used up, so this choice counts as cancelled and the
  // loaded project must stay.
  Find<QAction>("LoadFileMnItm")->trigger();  // cancelled
  EXPECT_EQ(w.Configuration().Files().size(), files);
}

TEST_F(MainWindowTest, TheDemoTreeShowsObjectsAndListItemsAndARebuildStartsOver) {
  Tfmain& w = Open();
  prompts.folders = {QString::fromStdString(DemoFolder().string())};
  Find<QAction>("LoadFilesMnItm")->trigger();
  // The expected tree, two spaces per level. List entries without a name of their own show their
  // first line, such as "- name: historian", while objects show their visible name.
  const std::string outline =
      "network.yaml\n"
      "Сетевые интерфейсы\n"
      "  Порт ETH0 (станционная шина)\n"
      "    Виртуальные сети\n"
      "      VLAN 10 (управление)\n"
      "      VLAN 20\n"
      "  Порт ETH1 (шина процесса)\n"
      "Серверы верхнего уровня\n"
      "  - name: scada-main\n"
      "  - name: scada-backup\n"
      "  - name: historian\n"
      "Маршруты\n"
      "  Статические маршруты\n"
      "  - destination: 10.30.0.0/16\n"
      "  - destination: 10.40.0.0/16\n"
      "Службы\n"
      "  Веб-интерфейс\n"
      "  Modbus TCP\n"
      "  Агент SNMP\n"
      "Пользователи\n"
      "  - login: admin\n"
      "  - login: operator\n"
      "Общие настройки\n"
      "Синхронизация времени\n"
      "Журнал\n"
      "  targets\n";
  EXPECT_EQ(Outline(), outline);
  auto* tree = Find<QTreeWidget>("TreeView1");
  EXPECT_FALSE(tree->topLevelItem(1)->icon(0).isNull());
  EXPECT_EQ(tree->iconSize(), QSize(24, 24));
  // Loading selects nothing: the user makes the first choice.
  EXPECT_EQ(tree->currentItem(), nullptr);
  EXPECT_FALSE(w.TreeIsEmpty());

  tree->expandAll();
  tree->setCurrentItem(tree->topLevelItem(3)->child(1));
  for (const char* name : {"BitBtn4", "BitBtn5", "BitBtn7", "BitBtn8", "BitBtn9"}) {
    // Switched on by hand, whatever the selection allows, so that finding them disabled later can
    // only be the work of RebuildTrees().
    Find<QPushButton>(name)->setEnabled(true);
  }
  w.RebuildTrees();
  // The same outline again shows that the old nodes were removed first; a rebuild that only added
  // nodes would list everything twice.
  EXPECT_EQ(Outline(), outline);
  EXPECT_EQ(tree->currentItem(), nullptr);
  EXPECT_TRUE(tree->selectedItems().isEmpty());
  // The new nodes start collapsed although all were expanded before.
  for (int i = 0; i < tree->topLevelItemCount(); ++i) EXPECT_FALSE(tree->topLevelItem(i)->isExpanded()) << i;
  for (const char* name : {"BitBtn4", "BitBtn5", "BitBtn7", "BitBtn8", "BitBtn9"}) {
    EXPECT_FALSE(Find<QPushButton>(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(Find<QLabel>("Label2")->text().isEmpty());
}

}  // namespace
}  // namespace zkv::app
