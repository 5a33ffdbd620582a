// The filter box above the tree: only the nodes that hold the text (in their
// caption, key, or a parameter's key or value) and their ancestors stay;
// clearing it gives the engineer's tree back as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "editor/config_tree.h"
#include "demo_window.h"
#include "recording_prompts.h"

namespace zkv::app {
namespace {

// The window is a base of the fixture, so it is fully built before the constructor body looks up
// its widgets. GoogleTest makes a new fixture for each case, so no filter or expansion carries
// over.
class TreeFilterTest : public ::testing::Test, protected test::TDemoWindow {
 protected:
  TreeFilterTest() {
    tree = Find<QTreeWidget>("TreeView1");
    filter = Find<QLineEdit>("TreeFilterEdit");
  }
  QTreeWidgetItem* Node(const char* path) const {
    // A path without an entry gives null; callers that use the node at once rely on the demo
    // configuration holding that path.
    const editor::TCatTreeMap* entry = window->Tree().FindMapByPath(path);
    return entry != nullptr ? entry->TreeNode : nullptr;
  }
  // The captions of the nodes left shown, with their depth.
  QStringList Shown() const {
    QStringList shown;
    // The iterator visits hidden items too. isHidden() reads the item's own flag, so a node left
    // unhidden below a hidden parent would still be listed and fail a comparison.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
      int depth = 0;
      for (const QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent()) ++depth;
      // Two spaces for each level: vlan20 in interfaces:eth0:vlans has three ancestors and gets
      // six.
      if (!(*it)->isHidden()) shown.append(QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0));
    }
    return shown;
  }
  void Type(const QString& text) {
    filter->setFocus();
    filter->clear();
    QTest::keyClicks(filter, text);
    // Return applies the text at once, so callers can read the tree without waiting for the typing
    // pause.
    QTest::keyClick(filter, Qt::Key_Return);
  }

  QTreeWidget* tree = nullptr;
  QLineEdit* filter = nullptr;
};

TEST_F(TreeFilterTest, OnlyTheNodesHoldingTheTextStayWithTheirAncestors) {
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(Node("interfaces:eth0:vlans:vlan20"), nullptr);
  const QString interfaces = Node("interfaces")->text(0);
  const QString eth0 = Node("interfaces:eth0")->text(0);
  const QString eth1 = Node("interfaces:eth1")->text(0);
  const QString vlans = Node("interfaces:eth0:vlans")->text(0);
  const QString vlan20 = Node("interfaces:eth0:vlans:vlan20")->text(0);
  struct Case {
    const char* name;
    QString text;
    QStringList shown;
  };
  // "VLAN20" finds the key vlan20, so case must not matter. "gateway" keeps eth0 but not vlans
  // below it: a match brings its ancestors, not its children.
  const Case cases[] = {
      {"a key", "VLAN20", {interfaces, "  " + eth0, "    " + vlans, "      " + vlan20}},
      {"a parameter's value", "172.16.0", {interfaces, "  " + eth1}},
      {"a parameter's key", "gateway", {interfaces, "  " + eth0}},
      {"nothing", "no-such-text", {}},
  };
  for (const Case& c : cases) {
    Type(c.text);
    EXPECT_EQ(Shown(), c.shown) << c.name;
    // What stays is open, so the engineer sees it without a click.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
      // A node may stay for its own match with its children hidden, as eth0 does for "gateway";
      // only one with a shown child has to be open.
      if (!(*it)->isHidden() && (*it)->childCount() > 0 && !(*it)->child(0)->isHidden()) {
        EXPECT_TRUE((*it)->isExpanded()) << c.name << ": " << (*it)->text(0).toStdString();
      }
    }
  }
}

TEST_F(TreeFilterTest, ClearingRestoresTheTreeAndItsExpansion) {
  // Two nodes open and the rest closed: restoring must close what the filter opened as well as
  // keep these open.
  tree->collapseAll();
  Node("interfaces")->setExpanded(true);
  Node("interfaces:eth0")->setExpanded(true);
  const QStringList before = Shown();
  int expandedBefore = 0;
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) expandedBefore += (*it)->isExpanded() ? 1 : 0;

  Type(QStringLiteral("scada"));
  // Without a visible effect of the filter, the comparison after clearing would prove nothing.
  ASSERT_NE(Shown(), before);
  // No Return and no wait here: emptying the box has to take effect at once.
  filter->clear();
  EXPECT_EQ(Shown(), before);
  EXPECT_TRUE(Node("interfaces")->isExpanded());
  EXPECT_TRUE(Node("interfaces:eth0")->isExpanded());
  EXPECT_FALSE(Node("interfaces:eth0:vlans")->isExpanded());
  int expandedAfter = 0;
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) expandedAfter += (*it)->isExpanded() ? 1 : 0;
  EXPECT_EQ(expandedAfter, expandedBefore);
}

TEST_F(TreeFilterTest, TypingFiltersAfterAPauseCtrlFFocusesAndARebuildKeepsTheFilter) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  tree->setFocus();
  // The key goes to the window while the tree has the focus, so only the shortcut can move it to
  // the box.
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(filter->hasFocus());
  const int all = Shown().size();
  QTest::keyClicks(filter, QStringLiteral("eth1"));
  EXPECT_EQ(Shown().size(), all) << "not while typing";
  // QTRY_COMPARE runs the event loop while it waits, which lets the pause end. The two lines left
  // are interfaces and eth1.
  QTRY_COMPARE(Shown().size(), 2);

  // An object deleted rebuilds the tree: the filter still holds.
  tree->setCurrentItem(Node("interfaces:eth1"));
  prompts.unsavedAnswers.clear();
  window->RebuildTrees();
  // Hidden flags belong to the tree items, so newly built ones need the filter applied to them
  // again.
  EXPECT_EQ(Shown().size(), 2);
  EXPECT_EQ(window->Tree().Filter(), QStringLiteral("eth1"));
}

}  // namespace
}  // namespace zkv::app
