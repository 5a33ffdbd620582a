// The window grows: the splitters, the anchored controls and the panel's
// rows follow it, the default size keeps every place, and what the user set
// comes back at the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/rename_frame.h"
#include "editor/param_panel.h"
#include "editor/config_tree.h"
#include "demo_window.h"
#include "recording_prompts.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own holding a program folder `app` and a copy of the demo. Open
// builds a new window over the same folder, so calling it twice with one settings file plays a
// restart of the program. The other helpers search the current `window` and need Open first.
class WindowLayoutTest : public ::testing::Test {
 protected:
  WindowLayoutTest() {
    fs::create_directories(root / "app" / "lang");
    // ApplyLanguageFile("English") names this copy without folder or extension, so it has to lie
    // in `lang` below the folder given as appDir.
    fs::copy_file(fs::path(ZKV_SOURCE_DIR) / "lang/English.lng", root / "app" / "lang" / "English.lng");
    test::CopyDemo(root / "demo", true);
  }
  ~WindowLayoutTest() override {
    window.reset();
  }

  // `userSettings` empty: the user's own settings file.
  Tfmain& Open(const fs::path& userSettings) {
    // The assignment below releases the old window after make_unique has built the new one.
    // Without this reset two windows would exist at once.
    window.reset();
    TWindowSettings settings;
    settings.appDir = root / "app";
    settings.workingFolder = root;
    settings.port = 0;
    settings.prompts = &prompts;
    settings.userSettingsFile = userSettings;
    window = std::make_unique<Tfmain>(settings);
    window->show();
    // Lets the show and layout events run, so that the places a test measures next are settled.
    QCoreApplication::processEvents();
    return *window;
  }
  void LoadDemo() {
    // The queued folder answers the question the menu action asks, so no dialog has to be
    // operated.
    prompts.folders = {QString::fromStdString((root / "demo").string())};
    Find<QAction>("LoadFilesMnItm")->trigger();
  }
  void ShowNode(const std::string& path) {
    const editor::TCatTreeMap* entry = window->Tree().FindMapByPath(path);
    // A failed ASSERT leaves this helper and not the calling test, which then goes on with the
    // node selected before.
    ASSERT_NE(entry, nullptr) << path;
    Find<QTreeWidget>("TreeView1")->setCurrentItem(entry->TreeNode);
  }
  QWidget* Row(const char* name) const {
    // The row is looked up at the time of the call, so ask again after ShowNode. The result is
    // nullptr when the panel has no child of that name.
    return Find<QScrollArea>("ScrollBox1")->widget()->findChild<QWidget*>(QString::fromUtf8(name));
  }
  template <typename T>
  T* Find(const char* name) const {
    return window->findChild<T*>(QString::fromUtf8(name));
  }
  QRect PlaceInWindow(const char* name) const {
    // Maps the widget's own origin into the window, which makes controls nested at different
    // depths comparable. The widget must exist, since it is used unchecked.
    QWidget* widget = Find<QWidget>(name);
    return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
  }

  zkv::test::TTempFolder folder;
  // Initialised from `folder`, so it must stay declared after it.
  const fs::path root = folder.Path();
  test::TRecordingPrompts prompts;
  std::unique_ptr<Tfmain> window;
};

TEST_F(WindowLayoutTest, TheDefaultSizeKeepsEveryPlaceAndAWiderWindowWidensThePanelRows) {
  Tfmain& w = Open(root / "user.conf");
  EXPECT_EQ(w.width(), 770);
  EXPECT_EQ(w.centralWidget()->height(), 442);
  // The table below counts from the central widget while PlaceInWindow counts from the window, so
  // the expected places are moved down by this much.
  const int top = w.centralWidget()->y();
  // Where the form put each control at the default size.
  struct Place {
    const char* name;
    QRect place;  // in the central widget
  };
  // The widths add up across the window: the tree's 232, one pixel between the two sides, and the
  // list's 537 make 770.
  const Place places[] = {
      {"Panel7", {0, 0, 232, 40}},          {"BitBtn9", {76, 4, 32, 32}},          {"TreeView1", {0, 40, 232, 363}},
      {"fndlbl", {241, 0, 380, 33}},        {"rfrshbtn", {636, 4, 130, 26}},        {"ListView1", {233, 33, 537, 121}},
      {"BitBtn4", {237, 159, 32, 32}},      {"BitBtn5", {309, 159, 32, 32}},        {"savebtn", {6, 408, 214, 29}},
      {"clsbtn", {550, 408, 214, 29}},
  };
  for (const Place& p : places) {
    EXPECT_EQ(PlaceInWindow(p.name), p.place.translated(0, top)) << p.name;
  }

  LoadDemo();
  ShowNode("interfaces:eth0");
  QWidget* mtu = Row("mtu");
  ASSERT_NE(mtu, nullptr);
  // A copy of the place, which stays usable after another node replaces the panel's rows.
  const QRect before = mtu->geometry();
  EXPECT_EQ(before.x(), 180);
  EXPECT_EQ(before.width(), 200);

  // 1200 - 770 = 430 pixels are added, the amount that the widths below are expected to gain.
  w.resize(1200, 700);
  QCoreApplication::processEvents();
  // The tree keeps its width; the right side takes what was added.
  EXPECT_EQ(Find<QWidget>("TreeView1")->width(), 232);
  EXPECT_EQ(Find<QWidget>("ListView1")->width(), 537 + 430);
  // QRect::right() is x + width - 1. At the default size that is 550 + 214 - 1 = 763, or 770 - 7,
  // and the distance to the edge must stay the same.
  EXPECT_EQ(PlaceInWindow("clsbtn").right(), 1200 - 7);
  EXPECT_EQ(PlaceInWindow("rfrshbtn").right(), 1200 - 5);
  EXPECT_EQ(mtu->x(), 180);
  EXPECT_EQ(mtu->width(), 200 + 430) << "the value column widens with the panel";
  auto* contents = Find<QScrollArea>("ScrollBox1")->widget();
  EXPECT_LE(mtu->geometry().right(), contents->width());

  // A node shown after the resize is built wide at once.
  ShowNode("interfaces:eth1");
  ASSERT_NE(Row("mtu"), nullptr);
  EXPECT_EQ(Row("mtu")->width(), 200 + 430);

  // Narrow again: back to the form's places.
  w.resize(770, w.minimumHeight());
  QCoreApplication::processEvents();
  // The row now shown is eth1's, compared with the place noted for eth0: both nodes must use the
  // same columns.
  EXPECT_EQ(Row("mtu")->x(), before.x());
  EXPECT_EQ(Row("mtu")->width(), before.width());
  EXPECT_EQ(PlaceInWindow("rfrshbtn"), QRect(636, 4 + top, 130, 26));
}

TEST_F(WindowLayoutTest, WhatTheUserSetComesBackAtTheNextStart) {
  // The `settings` folder does not exist yet, so finding the file after the close also shows that
  // the folder was created.
  const fs::path settingsFile = root / "settings" / "user.conf";
  QList<int> mainSizes;
  QList<int> rightSizes;
  {
    Tfmain& w = Open(settingsFile);
    w.resize(1000, 620);
    QCoreApplication::processEvents();
    Find<QSplitter>("MainSplitter")->setSizes({300, 699});
    Find<QSplitter>("RightSplitter")->setSizes({250, 300});
    // The sizes are read back because a splitter fits the requested ones to the room it has. The
    // next start is compared with what it really made of them.
    mainSizes = Find<QSplitter>("MainSplitter")->sizes();
    rightSizes = Find<QSplitter>("RightSplitter")->sizes();
    // The default height is 33 + 121 = 154. Had the splitter stayed there, the comparison after
    // the restart would prove nothing.
    ASSERT_NE(rightSizes.front(), 154) << "the splitter moved";
    w.ApplyLanguageFile("English");
    QList<QAction*> senders = Find<QMenu>("ConfigSndrIpMnItm")->actions();
    senders.last()->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.close());
  }
  ASSERT_TRUE(fs::exists(settingsFile));
  // Taken before Open, which destroys this window together with its menu.
  const QString sender = Find<QMenu>("ConfigSndrIpMnItm")->actions().last()->text();

  Tfmain& w = Open(settingsFile);
  EXPECT_EQ(w.size(), QSize(1000, 620));
  EXPECT_EQ(Find<QSplitter>("MainSplitter")->sizes(), mainSizes);
  EXPECT_EQ(Find<QSplitter>("RightSplitter")->sizes(), rightSizes);
  EXPECT_EQ(Find<QWidget>("TreeView1")->width(), 300);
  EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentText(), QStringLiteral("English"));
  EXPECT_EQ(Find<QPushButton>("clsbtn")->text(), QStringLiteral("Exit"));
  EXPECT_EQ(QString::fromStdString(w.Transport().SenderAddress()), sender);

  // Settings naming what is gone leave the defaults.
  {
    // QSettings writes its changes at the latest when it is destroyed, so the block ends before
    // the next window reads the file.
    QSettings stale(QString::fromStdString(settingsFile.string()), QSettings::IniFormat);
    stale.setValue(QStringLiteral("Interface/Language"), QStringLiteral("Klingon"));
    // The address is from a range reserved for documentation, so the machine is not expected to
    // have it.
    stale.setValue(QStringLiteral("Network/SenderAddress"), QStringLiteral("203.0.113.9"));
    // Removing a group's name removes the keys below it too, so size and splitter places go
    // together.
    stale.remove(QStringLiteral("Window"));
  }
  window.reset();
  Tfmain& fresh = Open(settingsFile);
  EXPECT_EQ(fresh.size(), QSize(770, fresh.minimumHeight()));
  EXPECT_EQ(Find<QComboBox>("ComboBox1")->currentIndex(), 0);
  EXPECT_EQ(fresh.Transport().SenderAddress(), "0.0.0.0");
}

TEST_F(WindowLayoutTest, TheFramesHaveATitleAndLeaveTheDeviceListHeaderVisible) {
  struct Case {
    const char* name;
    int treeWidth;
    int devicesHeight;
    const char* language;
    const char* renameTitle;
    const char* arrayTitle;
  };
  // An empty language leaves the window's Russian titles. The splitter sizes bracket the default
  // from both sides, because the frames must clear the header wherever the user has put the
  // splitters.
  const Case cases[] = {
      {"the default places", 232, 154, "", "Новое имя объекта", "Элементы списка"},
      {"a narrow tree and a short device list", 120, 60, "English", "New object name", "List items"},
      {"a wide tree and a tall device list", 400, 300, "", "Новое имя объекта", "Элементы списка"},
  };
  for (const Case& c : cases) {
    Tfmain& w = Open(root / "user.conf");
    w.resize(1000, 620);
    if (c.language[0] != 0) w.ApplyLanguageFile(c.language);
    Find<QSplitter>("MainSplitter")->setSizes({c.treeWidth, 1000 - c.treeWidth});
    Find<QSplitter>("RightSplitter")->setSizes({c.devicesHeight, 500});
    QCoreApplication::processEvents();
    LoadDemo();
    const QHeaderView* header = Find<QTreeWidget>("ListView1")->header();
    ASSERT_TRUE(header->isVisible()) << c.name;
    const QRect headerPlace(header->mapTo(&w, QPoint(0, 0)), header->size());

    ShowNode("interfaces:eth0:vlans:vlan20");
    w.BitBtn9Click();
    ASSERT_NE(w.RenameFrame(), nullptr) << c.name;
    QCoreApplication::processEvents();
    EXPECT_TRUE(Find<QWidget>("Panel8")->isVisible()) << c.name;
    EXPECT_FALSE(PlaceInWindow("Panel8").intersects(headerPlace)) << c.name;
    EXPECT_EQ(w.RenameFrame()->findChild<QLabel*>("TitleLbl")->text(), QString::fromUtf8(c.renameTitle)) << c.name;
    EXPECT_TRUE(PlaceInWindow("Panel8").contains(QRect(w.RenameFrame()->mapTo(&w, QPoint(0, 0)), w.RenameFrame()->size())))
        << c.name << ": the frame lies whole on its panel";
    w.RenameCancel();

    ShowNode("interfaces:eth0");
    editor::TParamPanel& panel = w.Panel();
    // The number of rows stands for "not found". The loop ends at the first EditBox row, and the
    // ASSERT below stops the test when there was none.
    std::size_t editBox = panel.Rows().size();
    for (std::size_t i = 0; i < panel.Rows().size() && editBox == panel.Rows().size(); ++i) {
      if (panel.Rows()[i].Kind == editor::TEditorKind::EditBox) editBox = i;
    }
    ASSERT_LT(editBox, panel.Rows().size()) << c.name;
    panel.OpenArrayEditor(editBox);
    ASSERT_NE(panel.ArrayEditor(), nullptr) << c.name;
    QCoreApplication::processEvents();
    EXPECT_TRUE(Find<QWidget>("Panel9")->isVisible()) << c.name;
    EXPECT_FALSE(PlaceInWindow("Panel9").intersects(headerPlace)) << c.name;
    EXPECT_EQ(panel.ArrayEditor()->findChild<QLabel*>("TitleLbl")->text(), QString::fromUtf8(c.arrayTitle)) << c.name;
  }
}

TEST_F(WindowLayoutTest, TheUserSettingsLiveInTheUsersConfigurationFolder) {
  const QString userFolder = qEnvironmentVariable("XDG_CONFIG_HOME");
  // Checked before a window opens, since an unset variable would lead the window to the real
  // user's settings.
  ASSERT_FALSE(userFolder.isEmpty()) << "the test main points the user's folder at a temporary one";
  Tfmain& w = Open({});
  w.resize(900, 600);
  ASSERT_TRUE(w.close());
  EXPECT_TRUE(QFile::exists(userFolder + QStringLiteral("/zkv-configurator/zkv-configurator.conf")));
  EXPECT_EQ(Open({}).size(), QSize(900, 600));
}

}  // namespace
}  // namespace zkv::app
