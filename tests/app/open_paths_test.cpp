// Opening what the engineer names: a folder or .quilm project at start, and
// the recent list of the Configuration menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/recent_files.h"
#include "protocol/package_writer.h"
#include "../protocol/protocol_test_util.h"
#include "demo_window.h"
#include "recording_prompts.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;

// Each case stores a list, adds paths in turn and compares the result. The paths run from /p0 to
// /p10: adding /new to ten stored ones drops /p9, and eleven stored ones lose /p10 on loading.
// Empty and repeated entries are removed when the stored list is read.
TEST(RecentFiles, KeepsTheNewestFirstEachOnceAndAtMostTen) {
  struct Case {
    const char* name;
    QStringList stored;
    QStringList added;
    QStringList expected;
  };
  QStringList eleven;
  for (int i = 0; i < 11; ++i) eleven.append(QStringLiteral("/p%1").arg(i));
  const Case cases[] = {
      {"added in front", {"/a", "/b"}, {"/c"}, {"/c", "/a", "/b"}},
      {"an old one moves to the front", {"/a", "/b", "/c"}, {"/c"}, {"/c", "/a", "/b"}},
      {"a trailing slash is the same folder", {"/a", "/b"}, {"/b/"}, {"/b", "/a"}},
      {"the oldest goes past ten", eleven.mid(0, 10), {"/new"}, QStringList{"/new"} + eleven.mid(0, 9)},
      {"a hand-edited list is cleaned", {"/a", "", "/a", "/b"}, {}, {"/a", "/b"}},
      {"an overlong stored list is cut", eleven, {}, eleven.mid(0, 10)},
  };
  for (const Case& c : cases) {
    TRecentFiles recent(c.stored);
    for (const QString& path : c.added) recent.Add(path);
    EXPECT_EQ(recent.Paths(), c.expected) << c.name;
  }
  TRecentFiles recent({"/a", "/b"});
  // Removing ignores the trailing slash just as adding does, so "/a/" takes out "/a".
  recent.Remove(QStringLiteral("/a/"));
  EXPECT_EQ(recent.Paths(), QStringList{"/b"});
}

// Each test gets a temporary root holding a copy of the demo folder and a project saved from it,
// so both kinds of path lead to the same configuration. Open may be called again to imitate a
// restart: the window is new, while the settings file and the recorded prompts stay.
class OpenPathsTest : public ::testing::Test {
 protected:
  OpenPathsTest() {
    fs::create_directories(root / "app");
    test::CopyDemo(root / "demo", true);
    project = root / "site.quilm";
    TConfigurationSet set;
    zkv::test::TRecordingView quiet;
    // A false result means that no error occurred, for loading as well as for saving.
    EXPECT_FALSE(set.LoadFolder(root / "demo", quiet));
    EXPECT_FALSE(SaveProject(set, project.string()));
    Open();
  }
  ~OpenPathsTest() override {
    window.reset();
  }
  void Open() {
    // The old window has to be gone before the new one starts, as both use the same user.conf,
    // which carries the recent list from one to the next.
    window.reset();
    TWindowSettings settings;
    settings.appDir = root / "app";
    settings.workingFolder = root;
    settings.port = 0;
    settings.prompts = &prompts;
    settings.userSettingsFile = root / "user.conf";
    window = std::make_unique<Tfmain>(settings);
    window->show();
  }
  static QString Text(const fs::path& path) { return QString::fromStdString(path.string()); }
  int TreeNodes() const { return window->findChild<QTreeWidget*>(QStringLiteral("TreeView1"))->topLevelItemCount(); }
  QStringList RecentItems() const {
    QStringList texts;
    for (QAction* item : window->RecentMenu()->actions()) texts.append(item->text());
    return texts;
  }

  zkv::test::TTempFolder folder;
  // Depends on folder being declared above it. The prompts likewise stand before the window, which
  // holds a pointer to them and is destroyed first.
  const fs::path root = folder.Path();
  fs::path project;
  test::TRecordingPrompts prompts;
  std::unique_ptr<Tfmain> window;
};

TEST_F(OpenPathsTest, AProjectOrFolderNamedAtStartLoadsAndAMissingOneIsSaid) {
  EXPECT_TRUE(window->OpenPath(Text(project)));
  EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
  EXPECT_GT(TreeNodes(), 3);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("ZKV Configurator: ") + Text(project));

  EXPECT_TRUE(window->OpenPath(Text(root / "demo")));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("ZKV Configurator: ") + Text(root / "demo"));

  // A missing path gives false and one message ending with that path; the tree loaded before is
  // left alone.
  EXPECT_FALSE(window->OpenPath(Text(root / "gone.quilm")));
  ASSERT_EQ(prompts.messages.size(), 1);
  EXPECT_TRUE(prompts.messages[0].endsWith(Text(root / "gone.quilm")));
  EXPECT_GT(TreeNodes(), 3) << "what was loaded stays";
}

TEST_F(OpenPathsTest, TheRecentListOpensRemembersAndDropsWhatIsGone) {
  // With nothing remembered yet the submenu cannot be opened.
  EXPECT_FALSE(window->RecentMenu()->menuAction()->isEnabled());
  ASSERT_TRUE(window->OpenPath(Text(project)));
  ASSERT_TRUE(window->OpenPath(Text(root / "demo")));
  EXPECT_EQ(RecentItems(), (QStringList{Text(root / "demo"), Text(project)}));
  EXPECT_EQ(window->RecentMenu()->parent(), window.get());
  EXPECT_TRUE(window->findChild<QMenu*>(QStringLiteral("ConfigMnItm"))->actions().contains(
      window->RecentMenu()->menuAction()));

  // The next start lists them again; choosing one opens it.
  Open();
  EXPECT_EQ(RecentItems(), (QStringList{Text(root / "demo"), Text(project)}));
  // Index 1 is the project, since the demo was opened last. Opening it moves it to the front, so
  // after this the demo is at index 1.
  window->RecentMenu()->actions()[1]->trigger();
  EXPECT_GT(TreeNodes(), 3);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("ZKV Configurator: ") + Text(project));
  EXPECT_EQ(RecentItems(), (QStringList{Text(project), Text(root / "demo")}));

  // A folder removed since: said, dropped, and what is loaded stays.
  fs::remove_all(root / "demo");
  window->RecentMenu()->actions()[1]->trigger();
  // Delivers events queued while the entry was being handled, before the list is read again.
  QCoreApplication::processEvents();
  ASSERT_EQ(prompts.messages.size(), 1);
  EXPECT_EQ(RecentItems(), QStringList{Text(project)});
  EXPECT_EQ(window->windowTitle(), QStringLiteral("ZKV Configurator: ") + Text(project));
}

}  // namespace
}  // namespace zkv::app
