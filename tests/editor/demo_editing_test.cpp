// The shipped demo configuration in the editor: every parameter is reachable
// from the tree and editable unless its rules say otherwise, and a rename is
// checked like an addition.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/config_tree.h"
#include "editor/object_editing.h"
#include "editor/object_requests.h"
#include "editor/param_panel.h"
#include "model/yaml_file.h"
#include "protocol/configuration_set.h"
#include "validation/script_host.h"

namespace zkv::editor {
namespace {

using Strings = std::vector<std::string>;

class DemoEditingTest : public ::testing::Test {
 protected:
  DemoEditingTest() {
    // The script host is in place before the validator is created from the rules further down.
    TScriptHost::Instance().Install();
    treeView = new QTreeWidget(&window);
    auto* buttons = new QWidget(&window);
    // The loop goes over the addresses of the fields, so it fills widgets itself. That has to be
    // done before the panel is constructed, as it is given widgets there.
    for (QPushButton** b : {&widgets.BitBtn4, &widgets.BitBtn5, &widgets.BitBtn7, &widgets.BitBtn8, &widgets.BitBtn9}) {
      *b = new QPushButton(buttons);
    }
    widgets.Window = &window;
    widgets.pthlbl = new QLabel(buttons);
    widgets.Label2 = new QLabel(buttons);
    widgets.ScrollBox1 = new QScrollArea(&window);
    widgets.ScrollBox1->setWidget(new QWidget);
    widgets.Panel9 = new QWidget(&window);
    tree = new TConfigTree(*treeView);
    panel = new TParamPanel(widgets, set, *tree, &window);
    // Ties the two together: making a tree node current fills the panel with its rows. The tests
    // rely on this and just set the current item.
    tree->SetShowNode(
        [this](const TCatTreeMap& entry) { panel->ShowNodeInPanel(entry.TreeNode, TParamPanel::TShowMode::Full); });

    const std::string demo = std::string(ZKV_SOURCE_DIR) + "/examples/demo/";
    auto rules = std::make_unique<TYAMLFile>();
    EXPECT_EQ(rules->LoadFromFile(demo + "configurator.yaml"), 0);
    // The rules go into the set before the files are read, because the loading of the files takes
    // them from there.
    set.SetRules(std::move(rules));
    for (const char* name : {"network.yaml", "services.yaml", "system.yaml"}) {
      TYAMLFile& file = set.AppendFile();
      EXPECT_EQ(file.LoadFromFileWithRules(demo + name, set.Rules()), 0) << name;
    }
    set.CreateValidatorFromRules();
    tree->RebuildTrees(set.Files());
    window.show();
  }

  // The name must be that of a file loaded above; the index is used without a check.
  TYAMLFile& File(const std::string& name) { return *set.Files()[static_cast<std::size_t>(set.FindFileIndex(name))]; }

  // With listItem at -1 the ordinary node at the path is chosen. From 0 on it is the list item
  // with that number, counted among the entries that share the list's path. For 1, the first
  // matching item lowers the count to 0 and is passed over, and the second is selected.
  void Select(const std::string& fileName, const std::string& path, int listItem = -1) {
    for (const TCatTreeMap& entry : tree->TreeMap()) {
      if (entry.FileName != fileName || entry.Path.view() != path || entry.IsListItem != (listItem >= 0)) continue;
      if (listItem > 0) {
        --listItem;
        continue;
      }
      treeView->setCurrentItem(entry.TreeNode);
      return;
    }
    // Reported as a failure, but the test goes on with whatever node was current before.
    ADD_FAILURE() << "no tree node " << fileName << " " << path;
  }

  // The result points into the panel's rows, so it should be fetched again after another node is
  // selected. A null means that the panel has no row for the path.
  const TParamRow* Row(const std::string& path) const {
    for (const TParamRow& row : panel->Rows()) {
      if (row.Path == path) return &row;
    }
    return nullptr;
  }

  QWidget window;
  QTreeWidget* treeView = nullptr;
  TParamPanelWidgets widgets;
  TConfigurationSet set;
  TConfigTree* tree = nullptr;
  TParamPanel* panel = nullptr;
};

// Every node holding a value, as "file|path".
void CollectLeaves(const std::string& fileName, const TCatObjects& list, const std::string& prefix, bool visibleOnly,
                   std::set<std::string>& out) {
  for (const TCatYAMLNestedObject* node : list) {
    // A node without a name is left out together with all below it.
    if (node->Name.empty()) continue;
    const std::string path = prefix.empty() ? node->Name.str() : prefix + ":" + node->Name.str();
    // A leaf has a value and no children; an empty parameter is not collected. An invisible node
    // is skipped as a leaf, but the walk still goes into the children of an invisible object.
    if (node->Children.empty() && !node->Value.empty() && (node->Visible || !visibleOnly)) {
      out.insert(fileName + "|" + path);
    }
    CollectLeaves(fileName, node->Children, path, visibleOnly, out);
  }
}

TEST_F(DemoEditingTest, EveryLeafHasARowInSomeTreeNode) {
  std::set<std::string> leaves;
  for (const auto& file : set.Files()) CollectLeaves(file->FileName(), file->Roots(), "", true, leaves);
  // Guards against a demo that failed to load: with no leaves, nothing would be unreachable and
  // the test would pass.
  ASSERT_GT(leaves.size(), 50u);

  // The places are noted first and looked up again one by one, so the walk does not hold on to map
  // entries while nodes are selected and the panel is filled.
  std::vector<TTreePlace> places;
  for (const TCatTreeMap& entry : tree->TreeMap()) places.push_back(tree->PlaceOf(entry.TreeNode));
  std::set<std::string> shown;
  for (const TTreePlace& place : places) {
    treeView->setCurrentItem(tree->FindPlace(place));
    for (const TParamRow& row : panel->Rows()) {
      shown.insert(place.FileName + "|" + row.Path);
      const TCatYAMLNestedObject* node = File(place.FileName).FindNode(row.Path);
      ASSERT_NE(node, nullptr) << row.Path;
      // Checked in both directions: a read-only node has a disabled editor, and any other node an
      // enabled one.
      EXPECT_EQ(row.Editor->isEnabled(), !node->ReadOnly) << row.Path;
    }
    // Add parameter is at hand only where its menu offers something.
    if (widgets.BitBtn4->isEnabled()) {
      EXPECT_FALSE(panel->MissingParams().empty()) << place.Path;
    }
  }
  Strings unreachable;
  // set_difference needs sorted input, which std::set provides. Comparing the result with an empty
  // list makes a failure print the paths that no tree node shows.
  std::set_difference(leaves.begin(), leaves.end(), shown.begin(), shown.end(), std::back_inserter(unreachable));
  EXPECT_EQ(unreachable, Strings{});
}

TEST_F(DemoEditingTest, TopLevelListItemsAreEditable) {
  struct Case {
    const char* file;
    const char* list;
    const char* member;  // its name without the item id
    const char* value;
  };
  const Case cases[] = {{"network.yaml", "servers", "address", "192.168.10.15"},
                        {"services.yaml", "users", "role", "engineer"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Select(c.file, c.list, 1);
    // The list name is compared as a std::string; two char pointers would be compared by address.
    ASSERT_EQ(panel->Rows().size(), c.list == std::string("servers") ? 3u : 2u);
    EXPECT_FALSE(widgets.BitBtn4->isEnabled());
    const TParamRow* row = nullptr;
    for (const TParamRow& r : panel->Rows()) {
      // In the path a member's name is followed by its item id in parentheses. The colon before
      // and the parenthesis after it make the whole name match, not a part of a longer one.
      if (r.Path.find(std::string(":") + c.member + "(") != std::string::npos) row = &r;
    }
    ASSERT_NE(row, nullptr);
    // A copy, so that the path can still be used after the click even if the rows are made anew.
    const std::string path = row->Path;
    // The kind of editor depends on the parameter: typed text goes into a line edit, a choice into
    // a combo box. Any other widget fails the test.
    if (auto* edit = qobject_cast<QLineEdit*>(row->Editor)) {
      edit->setText(c.value);
    } else {
      auto* box = qobject_cast<QComboBox*>(row->Editor);
      ASSERT_NE(box, nullptr);
      box->setCurrentText(c.value);
    }
    // The edit reaches the model with this call, which returns the number of errors; the value is
    // then read from the file and not from the panel.
    EXPECT_EQ(panel->BitBtn5Click(), 0);
    EXPECT_EQ(File(c.file).FindNode(path)->Value, c.value);
  }
  // The list itself holds no parameter of its own to add.
  Select("network.yaml", "servers");
  EXPECT_TRUE(panel->Rows().empty());
  EXPECT_FALSE(widgets.BitBtn4->isEnabled());
}

TEST_F(DemoEditingTest, ReadOnlyRowsAreDisabledAndInvisibleOnesLeftOut) {
  Select("system.yaml", "system");
  const TParamRow* location = Row("system:location");
  ASSERT_NE(location, nullptr);
  EXPECT_TRUE(location->Editor->isEnabled());
  EXPECT_NE(location->DeleteButton, nullptr);

  // A VLAN's id is read-only: its name says it.
  Select("network.yaml", "interfaces:eth0:vlans:vlan10");
  const TParamRow* id = Row("interfaces:eth0:vlans:vlan10:id");
  ASSERT_NE(id, nullptr);
  EXPECT_FALSE(id->Editor->isEnabled());

  // Out of the panel, still in the file and written as it was.
  Select("system.yaml", "logging");
  EXPECT_EQ(Row("logging:max_file_size"), nullptr);
  ASSERT_NE(Row("logging:level"), nullptr);
  // A hidden parameter must not be offered as missing either: it is still in the file, and adding
  // it would ask for a name that is already taken.
  EXPECT_FALSE(std::count(panel->MissingParams().begin(), panel->MissingParams().end(), "max_file_size"));
  static_cast<QComboBox*>(Row("logging:level")->Editor)->setCurrentText("debug");
  EXPECT_EQ(panel->BitBtn5Click(), 0);
  TYAMLFile& system = File("system.yaml");
  ASSERT_NE(system.FindNode("logging:max_file_size"), nullptr);
  // The text is produced anew from the nodes, so that the check covers what would be written after
  // the edit.
  system.Generate();
  EXPECT_NE(system.GetText().find("  max_file_size: 10485760"), std::string::npos);
}

TEST_F(DemoEditingTest, ARenameIsValidatedWithTheObjectsParameters) {
  TYAMLFile& network = File("network.yaml");
  TDoAddParamS vlan;
  vlan.MenuName = "vlan30";
  vlan.IsObjectRequest = true;
  // The first pair gives the list its type; the braces after it are then read as pairs of the same
  // kind.
  for (const auto& [name, value] : {std::pair{"id", "30"}, {"ip", "10.30.0.20"}, {"mask", "255.255.0.0"}}) {
    TAddParam param;
    param.Name = name;
    param.DefaultValue = value;
    vlan.Params.push_back(param);
  }
  ASSERT_EQ(AddObject(network, *set.Validator(), "interfaces:eth0:vlans", vlan).Errors, 0);

  // id 30 no longer matches the name: refused with the validator's text, undone.
  const TObjectEditResult refused = RenameObject(network, *set.Validator(), "interfaces:eth0:vlans:vlan30", "vlan", "40");
  EXPECT_EQ(refused.Errors, 1);
  EXPECT_TRUE(refused.Attempted);
  EXPECT_NE(refused.Message.find("interfaces:eth0:vlans:vlan40:id"), std::string::npos) << refused.Message;
  EXPECT_NE(refused.Message.find("не совпадает с номером"), std::string::npos) << refused.Message;
  // A refused rename has to leave the model as it was: the old path still resolves and the new one
  // does not exist.
  EXPECT_NE(network.FindNode("interfaces:eth0:vlans:vlan30:id"), nullptr);
  EXPECT_EQ(network.FindNode("interfaces:eth0:vlans:vlan40"), nullptr);

  // Its id changed first, the rename goes through.
  ASSERT_EQ(network.EditNode("interfaces:eth0:vlans:vlan30:id", std::string("40"), std::nullopt), 0);
  EXPECT_EQ(RenameObject(network, *set.Validator(), "interfaces:eth0:vlans:vlan30", "vlan", "40").Errors, 0);
  EXPECT_NE(network.FindNode("interfaces:eth0:vlans:vlan40:id"), nullptr);
}

TEST_F(DemoEditingTest, AVlansIdIsTakenFromTheNumberInItsName) {
  TYAMLFile& network = File("network.yaml");
  const TCatTreeMap* vlans = nullptr;
  for (const TCatTreeMap& entry : tree->TreeMap()) {
    // The pointer leads into the tree's map and stays good here because the tree is not rebuilt
    // before it is used.
    if (entry.FileName == "network.yaml" && entry.Path.view() == "interfaces:eth0:vlans") vlans = &entry;
  }
  ASSERT_NE(vlans, nullptr);
  const std::vector<TDoAddParamS> requests = AddObjectRequests(network, *vlans);
  // The rules offer one kind of object to add below this node, so the request taken next is the
  // only one.
  ASSERT_EQ(requests.size(), 1u);
  TDoAddParamS vlan = requests.front();
  // The rules' own defaults, as a caller without the list editor sends them.
  vlan.MenuName = vlan.NamePrefix + "70";
  ASSERT_EQ(vlan.MenuName, "vlan70");
  ASSERT_EQ(AddObject(network, *set.Validator(), "interfaces:eth0:vlans", vlan).Errors, 0);
  // The id follows the 70 in the name, while the address, which has no tie to the name, keeps the
  // default from the rules.
  EXPECT_EQ(network.GetValue("interfaces:eth0:vlans:vlan70:id"), "70");
  EXPECT_EQ(network.GetValue("interfaces:eth0:vlans:vlan70:ip"), "10.0.0.1");
}

}  // namespace
}  // namespace zkv::editor
