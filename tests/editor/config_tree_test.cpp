// The tree view over loaded files: its shape, captions, icons and list items,
// the node map's lookups, and which changes of the current node show a node.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/config_tree.h"
#include "editor/image_list.h"
#include "editor/list_items.h"
#include "model/yaml_collection.h"
#include "model/yaml_file.h"
#include "protocol/configuration_set.h"

namespace zkv::editor {
namespace {

// The tree as indented captions, one line per node, two spaces per level.
void Outline(const QTreeWidgetItem* item, int depth, std::string& out) {
  // Writes the node before its children, so the lines come in the order in which the expanded tree
  // shows them.
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + item->text(0).toStdString() + "\n";
  for (int i = 0; i < item->childCount(); ++i) Outline(item->child(i), depth + 1, out);
}

std::string Outline(const QTreeWidget& view) {
  std::string out;
  for (int i = 0; i < view.topLevelItemCount(); ++i) Outline(view.topLevelItem(i), 0, out);
  return out;
}

class ConfigTreeTest : public ::testing::Test {
 protected:
  // The view is declared before the tree reference and so exists when the tree is built on it. At
  // the end the set is destroyed first and the view, with the tree, after it; tearing down the
  // tree must not read model nodes.
  ConfigTreeTest() : tree(*new TConfigTree(view)) {}

  // A configuration file read with the rules text (which names it as its root).
  TYAMLFile& Load(const std::string& name, const std::string& text, const std::string& rulesText = "") {
    // The first call decides the rules for the whole test. While the set has rules, a later call's
    // rulesText is ignored and the file gets the rules already there. The default text names no
    // file that the tests load, so it gives no captions or icons.
    if (set.Rules() == nullptr) {
      auto rules = std::make_unique<TYAMLFile>();
      rules->LoadFromText(rulesText.empty() ? "none:\n  x: 1\n" : rulesText, std::string(kRulesFileName));
      set.SetRules(std::move(rules));
    }
    // The set holds its files by pointer, so the returned reference stays good when more files are
    // appended.
    TYAMLFile& file = set.AppendFile();
    file.SetRules(set.Rules());
    EXPECT_EQ(file.LoadFromText(text, name), 0) << name;
    return file;
  }

  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    // A list item has the same path as the list that owns it; the mark keeps the two apart in
    // comparisons.
    for (const TCatTreeMap& entry : tree.TreeMap()) paths.push_back(entry.Path.str() + (entry.IsListItem ? " [item]" : ""));
    return paths;
  }

  QTreeWidget view;
  TConfigTree& tree;  // owned by view
  TConfigurationSet set;
};

TEST_F(ConfigTreeTest, ShapesFollowThePathListInDocumentOrder) {
  struct Case {
    const char* name;
    const char* yaml;
    const char* outline;
  };
  // Parameters get no node of their own: in the first case k is missing from the outline while a,
  // x and y, which have children, are there. The cases differ in how far the level falls or rises
  // between neighbouring objects, where a node could end up under the wrong parent.
  const Case cases[] = {
      {"back from a deeper branch", "a:\n  x:\n    y:\n      k: 1\n  w:\n    q:\n      k: 2\n", "a\n  x\n    y\n  w\n    q\n"},
      {"deeper after a sibling", "a:\n  x:\n    k: 1\n  w:\n    q:\n      k: 2\n", "a\n  x\n  w\n    q\n"},
      {"back two levels", "a:\n  b:\n    c:\n      d:\n        k: 1\n  e:\n    k: 2\nf:\n  k: 3\n",
       "a\n  b\n    c\n      d\n  e\nf\n"},
      // Parameters at the left margin are shown under their file's own node.
      {"only leaf parameters", "k: 1\nm: two\n", "net.yaml\n"},
      {"leaves beside an object", "k: 1\na:\n  x:\n    k: 2\n", "net.yaml\na\n  x\n"},
      {"leaves between objects", "a:\n  k: 1\n  x:\n    k: 2\n  m: 3\n  y:\n    k: 4\n", "a\n  x\n  y\n"},
      {"comments between objects", "a:\n  # first\n  x:\n    k: 2\n  # second\n  y:\n    # inner\n    k: 4\n",
       "a\n  x\n  y\n"},
  };
  for (const Case& c : cases) {
    // BuildTree adds to what the tree already holds, so both the set and the tree are emptied
    // before the next case.
    set.FreeConfiguration();
    tree.Clear();
    tree.BuildTree(Load("net.yaml", c.yaml));
    EXPECT_EQ(Outline(view), c.outline) << c.name;
    const std::string_view outline = c.outline;
    // One map entry per tree node: the outline has one line per node, so its newlines give the
    // expected size.
    EXPECT_EQ(tree.TreeMap().size(), static_cast<std::size_t>(std::count(outline.begin(), outline.end(), '\n')))
        << c.name;
  }
}

TEST_F(ConfigTreeTest, EntriesCarryPathLevelNodeAndFile) {
  TYAMLFile& file = Load("net.yaml", "a:\n  x:\n    y:\n      k: 1\n  w:\n    q:\n      k: 2\n");
  tree.BuildTree(file);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a", "a:x", "a:x:y", "a:w", "a:w:q"}));
  // The level is the number of names in the path: "a" is 1, "a:x:y" is 3, and "a:w" falls back to
  // 2.
  const std::int32_t levels[] = {1, 2, 3, 2, 3};
  for (std::size_t i = 0; i < tree.TreeMap().size(); ++i) {
    const TCatTreeMap& entry = tree.TreeMap()[i];
    EXPECT_EQ(entry.Level, levels[i]) << entry.Path.view();
    EXPECT_EQ(entry.Node, file.FindNode(entry.Path)) << entry.Path.view();
    EXPECT_EQ(entry.FileName, "net.yaml");
    EXPECT_FALSE(entry.IsListItem);
    // Addresses are compared: both lookups must return the entry inside the map, not an equal
    // copy.
    EXPECT_EQ(tree.FindMapByTreeNode(entry.TreeNode), &entry);
    EXPECT_EQ(tree.FindMapByPath(entry.Path), &entry);
  }
  // Lookups are exact: no loose matching of case or blanks as the model does.
  EXPECT_EQ(tree.FindMapByPath("A:x"), nullptr);
  EXPECT_EQ(tree.FindMapByPath("a:x "), nullptr);
  // k is in the file but is a parameter, so the map has no entry for it.
  EXPECT_EQ(tree.FindMapByPath("a:x:y:k"), nullptr);
  QTreeWidgetItem stranger;
  EXPECT_EQ(tree.FindMapByTreeNode(&stranger), nullptr);
}

// A top-level node's Path field is empty and a rename leaves the Path fields
// below the renamed node's children as they were; the map's paths are right.
TEST_F(ConfigTreeTest, PathsComeFromThePathListNotFromNodeFields) {
  TYAMLFile& file = Load("net.yaml", "a:\n  x:\n    y:\n      z:\n        k: 1\n");
  // The second argument is the value, left alone by nullopt, and the third is the new name. The
  // tree does not follow by itself here; it is rebuilt from the files afterwards.
  ASSERT_EQ(file.EditNode("a:x", std::nullopt, std::string("renamed")), 0);
  tree.RebuildTrees(set.Files());
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a", "a:renamed", "a:renamed:y", "a:renamed:y:z"}));
  EXPECT_EQ(Outline(view), "a\n  renamed\n    y\n      z\n");
  const TCatTreeMap* z = tree.FindMapByPath("a:renamed:y:z");
  ASSERT_NE(z, nullptr);
  // The path from the map must lead the model to the same node, although the fields of the nodes
  // further down still hold the old name.
  EXPECT_EQ(z->Node, file.FindNode("a:renamed:y:z"));
  EXPECT_EQ(tree.FindMapByPath("a:x:y:z"), nullptr);
}

TEST_F(ConfigTreeTest, CaptionsShowVisibleNamesAndShortenOnlyTopLevelNames) {
  const std::string rules =
      "net.yaml:\n"
      "  shown:\n"
      "    cat_visiblename: Сетевые интерфейсы\n"
      "    deep(9):\n"
      "      cat_visiblename: Порт (1)\n";
  // At the top level "a(1)b(22)" loses the part between its first and last opening parenthesis and
  // becomes "a(22)", and "x)y(z" is cut to "x)y". "net(5" stays as it is. Below the top level
  // "vlan(77)" keeps its whole name, and a visible name such as "Порт (1)" is shown unchanged.
  tree.BuildTree(Load("net.yaml",
                      "a(1)b(22):\n  k: 1\n"
                      "net(5:\n  k: 1\n"
                      "x)y(z:\n  k: 1\n"
                      "shown:\n  vlan(77):\n    k: 1\n  deep(9):\n    k: 1\n",
                      rules));
  EXPECT_EQ(Outline(view),
            "a(22)\n"
            "net(5\n"
            "x)y\n"
            "Сетевые интерфейсы\n"
            "  vlan(77)\n"
            "  Порт (1)\n");
}

TEST_F(ConfigTreeTest, ListItemsFollowTheirOwnerAsSiblings) {
  TYAMLFile& file = Load("net.yaml",
                         "a:\n"
                         "  list:\n"
                         "  - name: first\n"
                         "    port: 1\n"
                         "  - name: second\n"
                         "    port: 2\n"
                         "  after:\n"
                         "    k: 1\n"
                         "servers:\n"
                         "- name: top\n"
                         "  port: 3\n");
  tree.BuildTree(file);
  // A top-level list has no parent to share with its items: they go below it.
  EXPECT_EQ(Outline(view), "a\n  list\n  - name: first\n  - name: second\n  after\nservers\n  - name: top\n");
  EXPECT_EQ(Paths(), (std::vector<std::string>{"a", "a:list", "a:list [item]", "a:list [item]", "a:after", "servers",
                                               "servers [item]"}));

  // The entries follow the order of the paths above: 0 is "a", 1 the list, 2 and 3 its items. The
  // references point into the map and hold while it is not rebuilt.
  const TCatTreeMap& owner = tree.TreeMap()[1];
  const TCatTreeMap& second = tree.TreeMap()[3];
  EXPECT_EQ(tree.FindMapByPath("a:list"), &owner);  // the owner's entry comes first
  ASSERT_TRUE(second.IsListItem);
  // An item's entry has no Node, it has ListItem instead. Code that takes an entry has to look at
  // IsListItem before it uses either pointer.
  EXPECT_EQ(second.Node, nullptr);
  // The same level as the owner "a:list", as the item stands beside it and not below.
  EXPECT_EQ(second.Level, 2);
  ASSERT_NE(second.ListItem, nullptr);
  ASSERT_EQ(second.ListItem->Members.size(), 2u);
  EXPECT_EQ(second.ListItem->Members[0]->Value, "second");
  EXPECT_EQ(tree.FindMapByTreeNode(second.TreeNode), &second);
  EXPECT_TRUE(second.TreeNode->icon(0).isNull());

  // The id is looked up within the named file: the same id with another file name finds nothing.
  EXPECT_EQ(FindListItem(set, "net.yaml", second.ListItem->Id), second.ListItem);
  EXPECT_EQ(FindListItem(set, "other.yaml", second.ListItem->Id), nullptr);
  // The ids are given while loading, so the test does not assume their values. It counts up from 1
  // to the first id that no item of the file has.
  std::int32_t unused = 1;
  while (FindListItem(file, unused) != nullptr) ++unused;
  EXPECT_EQ(FindListItem(set, "net.yaml", unused), nullptr);
}

TEST_F(ConfigTreeTest, ListItemIdsSkipWhatIsNoNumber) {
  // The closing semicolon adds no empty entry. A part is taken whole or dropped: "12x" does not
  // become 12, and 99999999999, which is above the 32-bit limit of 2147483647, is left out and not
  // clamped.
  EXPECT_EQ(ListItemIds("123;456;"), (std::vector<std::int32_t>{123, 456}));
  EXPECT_EQ(ListItemIds("12x;;7"), (std::vector<std::int32_t>{7}));
  EXPECT_EQ(ListItemIds("99999999999;5;"), (std::vector<std::int32_t>{5}));
  EXPECT_TRUE(ListItemIds("").empty());
}

// The share of an icon's outline (its opaque pixels beside a transparent one
// or the image's edge) that stands out from the tree's base colour by at
// least a fifth of the grey scale: what tells the icon's shape on that base.
double OutlineStandingOut(const QIcon& icon, const QColor& base) {
  // Drawn at one fixed size and format so that the result depends on the picture alone.
  const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  // A point outside the image counts as transparent, which makes opaque pixels at the border part
  // of the outline. An alpha of 128, about half, is where a pixel starts to count as opaque.
  auto opaque = [&image](int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) >= 128;
  };
  int outline = 0;
  int standing = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Skips transparent pixels and those with four opaque neighbours. Diagonal neighbours are
      // not looked at.
      if (!opaque(x, y) || (opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1))) continue;
      ++outline;
      // 51 is a fifth of 255. The dark base (30, 32, 36) has grey 31, so an outline pixel needs a
      // grey of at least 82 to count there.
      if (std::abs(qGray(image.pixel(x, y)) - qGray(base.rgb())) >= 51) ++standing;
    }
  }
  // An image with no opaque pixel gives 0 and so fails the test, where a division would have given
  // no number.
  return outline == 0 ? 0.0 : static_cast<double>(standing) / outline;
}

QPalette DarkTreePalette() {
  // The constructor takes the button and window colours and works out the others. Base and Text
  // are then set by hand, since the icons are judged against Base and its value must be known.
  QPalette dark(QColor(45, 47, 52), QColor(45, 47, 52));
  dark.setColor(QPalette::Base, QColor(30, 32, 36));
  dark.setColor(QPalette::Text, QColor(226, 228, 232));
  return dark;
}

// The strip as drawn has dark outlines (the rack units, the clock, the
// sheet) that vanish on a dark base; lightened, every outline shows.
TEST_F(ConfigTreeTest, TreeImagesStandOutFromALightOrDarkBase) {
  const QPalette light(QColor(239, 239, 239), QColor(239, 239, 239));
  // Qt derives this base colour from the two above. The check makes sure that it is light before
  // the images are measured against it.
  ASSERT_GT(light.color(QPalette::Base).lightness(), 200);
  for (const auto& [name, palette] : {std::pair{"light", light}, std::pair{"dark", DarkTreePalette()}}) {
    const std::vector<QIcon> icons = LoadImageList3(palette);
    ASSERT_EQ(icons.size(), 10u) << name;
    for (std::size_t i = 0; i < icons.size(); ++i) {
      // A tenth of the outline may come close to the base, which leaves room for softened edge
      // pixels.
      EXPECT_GE(OutlineStandingOut(icons[i], palette.color(QPalette::Base)), 0.9) << name << " palette, image " << i;
    }
  }
}

TEST_F(ConfigTreeTest, TreeImagesAreDrawnAgainForANewPalette) {
  const std::string rules = "net.yaml:\n  a:\n    cat_iconindex: 3\n";
  tree.BuildTree(Load("net.yaml", "a:\n  x:\n    k: 1\n", rules));
  // QIcon has no comparison of its own, so icons are compared by their pixels, at one size and in
  // one format.
  auto image = [](const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); };
  const QTreeWidgetItem* a = view.topLevelItem(0);
  const QImage before = image(a->icon(0));
  // Qt delivers the palette change to the view within this call, so the icons have to be new as
  // soon as it returns. The image kept in before has its own pixels and does not change with them.
  view.setPalette(DarkTreePalette());
  EXPECT_NE(image(a->icon(0)), before);
  EXPECT_EQ(image(a->icon(0)), image(LoadImageList3(DarkTreePalette())[3]));
  // The tree's image list has to be renewed along with the icons already shown; otherwise nodes
  // built later would get images for the old palette.
  EXPECT_EQ(image(a->icon(0)), image(tree.ImageList3()[3]));
  EXPECT_TRUE(a->child(0)->icon(0).isNull());  // no image asked for, none drawn
}

TEST_F(ConfigTreeTest, IconsComeFromImageList3DrawnAt24Pixels) {
  const std::string rules =
      "net.yaml:\n"
      "  a:\n"
      "    cat_iconindex: 2\n"
      "    x:\n"
      "      cat_iconindex: 9\n"
      "  far:\n"
      "    cat_iconindex: 99\n";
  // Ten images make 9 the last valid index. So "a:x" checks the end of the strip, and "far" with
  // 99 checks that an index beyond it gives no icon.
  tree.BuildTree(Load("net.yaml", "a:\n  x:\n    k: 1\n  y:\n    k: 1\nfar:\n  k: 1\n", rules));
  ASSERT_EQ(tree.ImageList3().size(), 10u);
  EXPECT_EQ(view.iconSize(), QSize(24, 24));
  auto image = [](const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); };
  const QTreeWidgetItem* a = view.topLevelItem(0);
  ASSERT_FALSE(a->icon(0).isNull());
  EXPECT_EQ(image(a->icon(0)), image(tree.ImageList3()[2]));
  // Shows that the images differ from one another, without which the equalities around it would
  // prove little.
  EXPECT_NE(image(a->icon(0)), image(tree.ImageList3()[3]));
  EXPECT_EQ(image(a->child(0)->icon(0)), image(tree.ImageList3()[9]));
  EXPECT_TRUE(a->child(1)->icon(0).isNull());        // no cat_iconindex
  EXPECT_TRUE(view.topLevelItem(1)->icon(0).isNull());  // an index past the strip

  // Every row is as high as one with an image, also when the first has none.
  tree.Clear();
  // No rules are passed, yet "a" still has its image: the set keeps the rules from the first Load.
  // "far" now comes first, so a row without an image would set the height if the heights were
  // taken from the first row.
  tree.BuildTree(Load("net.yaml", "far:\n  k: 1\na:\n  x:\n    k: 1\n"));
  view.show();
  // The row rectangles below come from the layout, so the view has to be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ASSERT_TRUE(view.topLevelItem(0)->icon(0).isNull());
  ASSERT_FALSE(view.topLevelItem(1)->icon(0).isNull());
  EXPECT_GE(view.visualItemRect(view.topLevelItem(0)).height(), 24);
  EXPECT_EQ(view.visualItemRect(view.topLevelItem(0)).height(), view.visualItemRect(view.topLevelItem(1)).height());
}

TEST_F(ConfigTreeTest, TwoFilesWithTheSamePathsKeepTheirOwnNodes) {
  const char* text = "a:\n  x:\n    y:\n      k: 1\n  w:\n    k: 2\n";
  tree.BuildTree(Load("one.yaml", text));
  // The second file is added below the first. Both give four entries, so the second "a" is entry 4
  // and its "a:x:y" is entry 6.
  tree.BuildTree(Load("two.yaml", text));
  EXPECT_EQ(Outline(view), "a\n  x\n    y\n  w\na\n  x\n    y\n  w\n");
  ASSERT_EQ(tree.TreeMap().size(), 8u);
  const TCatTreeMap& firstA = tree.TreeMap()[0];
  const TCatTreeMap& secondY = tree.TreeMap()[6];
  // By path alone the first file's entry is found. Where two files share a path, the lookup needs
  // the file name to reach the second one.
  EXPECT_EQ(tree.FindMapByPath("a:x:y"), &tree.TreeMap()[2]);
  EXPECT_EQ(tree.TreeMap().FindMapByPath("two.yaml", "a:x:y"), &secondY);
  EXPECT_EQ(tree.TreeMap().FindMapByPath("one.yaml", "a"), &firstA);
  EXPECT_EQ(tree.TreeMap().FindMapByPath("three.yaml", "a"), nullptr);
  EXPECT_EQ(secondY.FileName, "two.yaml");
  EXPECT_EQ(secondY.Node, set.Files()[1]->FindNode("a:x:y"));
  EXPECT_NE(secondY.Node, firstA.Node);
  EXPECT_EQ(tree.FindMapByTreeNode(secondY.TreeNode), &secondY);
}

TEST_F(ConfigTreeTest, RebuildLeavesNothingSelectedOrExpanded) {
  Load("one.yaml", "a:\n  x:\n    y:\n      k: 1\n");
  Load("two.yaml", "b:\n  x:\n    k: 1\n");
  tree.RebuildTrees(set.Files());
  // Gives the view expanded nodes and a current one, so that the checks after the rebuild have
  // something to lose.
  view.expandAll();
  view.setCurrentItem(view.topLevelItem(0)->child(0));
  ASSERT_NE(tree.CurrentEntry(), nullptr);

  tree.RebuildTrees(set.Files());
  EXPECT_EQ(Outline(view), "a\n  x\n    y\nb\n  x\n");
  EXPECT_EQ(tree.TreeMap().size(), 5u);
  EXPECT_EQ(view.currentItem(), nullptr);
  EXPECT_TRUE(view.selectedItems().isEmpty());
  for (const TCatTreeMap& entry : tree.TreeMap()) EXPECT_FALSE(entry.TreeNode->isExpanded()) << entry.Path.view();

  tree.Clear();
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(view.topLevelItemCount(), 0);
}

TEST_F(ConfigTreeTest, EveryChangeOfTheCurrentNodeShowsItMouseOrKeyboard) {
  // The parameters are not nodes, so from top to bottom the expanded tree has a, a:x, a:w and b.
  // The key presses below rely on this order.
  tree.BuildTree(Load("net.yaml", "a:\n  x:\n    k: 1\n  w:\n    k: 2\nb:\n  k: 3\n"));
  std::vector<std::string> shown;
  tree.SetShowNode([&](const TCatTreeMap& entry) { shown.push_back(entry.Path.str()); });
  view.resize(300, 300);
  view.show();
  // Children of a collapsed node have no rectangle to click and are passed over by the arrow keys.
  view.expandAll();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.setFocus();
  auto click = [&](QTreeWidgetItem* item) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(item).center());
  };

  // Taking the focus made the first node current (and showed it).
  ASSERT_EQ(tree.CurrentEntry()->Path, "a");
  // Drops what taking the focus has shown, so that the counts below start from zero.
  shown.clear();

  click(view.topLevelItem(1));  // a new node: shown once
  EXPECT_EQ(shown, (std::vector<std::string>{"b"}));
  // The current item does not change here, so Qt sends no change signal and the click itself has
  // to show the node. The click before it did change the item and still must show it just once,
  // not once for the change and again for the click.
  click(view.topLevelItem(1));  // the node already current: shown again
  EXPECT_EQ(shown, (std::vector<std::string>{"b", "b"}));

  QTest::keyClick(&view, Qt::Key_Up);
  QTest::keyClick(&view, Qt::Key_Up);
  EXPECT_EQ(shown, (std::vector<std::string>{"b", "b", "a:w", "a:x"}));
  EXPECT_EQ(tree.CurrentEntry()->Path, "a:x");
  // The click falls on the node that the keys have just shown, and is expected to show it a second
  // time.
  click(view.currentItem());  // after a keyboard move, a click still shows
  EXPECT_EQ(shown, (std::vector<std::string>{"b", "b", "a:w", "a:x", "a:x"}));

  click(view.topLevelItem(0));
  EXPECT_EQ(shown.back(), "a");
  // Five calls up to here and one for this click: a click that changes the node adds one entry,
  // not two.
  EXPECT_EQ(shown.size(), 6u);

  // Emptying the tree shows nothing.
  tree.Clear();
  EXPECT_EQ(shown.size(), 6u);
}

TEST_F(ConfigTreeTest, OnlyCaptionsThatDoNotFitGetATooltip) {
  const std::string rules = "net.yaml:\n  long:\n    cat_visiblename: A caption far too long for the narrow tree\n";
  tree.BuildTree(Load("net.yaml", "short:\n  k: 1\nlong:\n  k: 1\n", rules));
  view.resize(160, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Sends the tooltip event straight to the viewport, so no mouse has to rest over the item, and
  // returns the text that is then visible, or an empty string.
  auto tooltipOver = [&](QTreeWidgetItem* item) {
    // A tooltip hides after a short fade.
    QToolTip::hideText();
    // The tooltip is shared by the whole application. One still fading from the call before would
    // be taken for an answer to this one, so the wait goes on until it is gone, for at most about
    // 3 seconds.
    for (int waited = 0; QToolTip::isVisible() && waited < 3000; waited += 20) QTest::qWait(20);
    const QPoint at = view.visualItemRect(item).center();
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    // Visibility is asked first, so that the text of a hidden tooltip is not reported.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tooltipOver(view.topLevelItem(1)), QStringLiteral("A caption far too long for the narrow tree"));
  EXPECT_EQ(tooltipOver(view.topLevelItem(0)), QString());
  // The same caption now fits. The width is judged when the event comes, not when the tree is
  // built.
  view.resize(600, 200);
  EXPECT_EQ(tooltipOver(view.topLevelItem(1)), QString());
}

}  // namespace
}  // namespace zkv::editor
