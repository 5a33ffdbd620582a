// Scripts that add, delete or rename nodes from every hook the editor runs
// them at: the panel and the tree never keep a pointer across the run (ASAN
// reports one that was freed), and afterwards they show what exists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <cctype>
#include <functional>
#include <iterator>
#include <tuple>
#include <memory>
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

// "HOOK" on one rule is replaced by $SCRIPT(act); "ACT" by the script's body.
constexpr char kRules[] = R"(net.yaml:
  top:
    box:
      cat_required: false
      cat_visiblename: VISIBLE_HOOK
      cat_allowadd:
        thing:
          name: thing
          addasnode: true
          cat_defval: ADDOPTION_HOOK
        note:
          name: note
          addasnode: false
      keep:
        cat_type: str
      pick:
        cat_type: str
        cat_requiredwords: DROPDOWN_HOOK
      watch:
        cat_type: str
        cat_onchange: CHANGE_HOOK
      checked:
        cat_type: str
        cat_oncheck: CHECK_HOOK
      other:
        cat_type: str
      note:
        cat_type: str
        cat_required: false
        cat_visiblename: VISIBLE_HOOK
  side:
    inner:
      deep:
        cat_type: str
configurator:
  scripts:
    act: |
      begin
        ACT
        CatReturn('a,b');
      end.
)";

constexpr char kConfig[] = R"(top:
  box:
    keep: 1
    pick: a
    watch: w
    checked: c
    other: o
side:
  inner:
    deep: d
)";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Public: the table's triggers below drive it.
class ScriptHooksTest : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
 public:
  ScriptHooksTest() {
    TScriptHost::Instance().Install();
    window.resize(800, 450);
    treeView = new QTreeWidget(&window);
    auto* buttons = new QWidget(&window);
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
    tree->SetShowNode(
        [this](const TCatTreeMap& entry) { panel->ShowNodeInPanel(entry.TreeNode, TParamPanel::TShowMode::Full); });
  }

  // Loads the files with `hook` running `action`; the other hooks run nothing.
  void Load(const std::string& hook, const std::string& action) {
    std::string rules = kRules;
    for (const char* name : {"VISIBLE", "DROPDOWN", "CHANGE", "CHECK", "ADDOPTION"}) {
      ReplaceAll(rules, std::string(name) + "_HOOK", name == hook ? "$SCRIPT(act)" : "plain");
    }
    ReplaceAll(rules, "ACT", action);
    auto rulesFile = std::make_unique<TYAMLFile>();
    ASSERT_EQ(rulesFile->LoadFromText(rules, "configurator.yaml"), 0);
    set.SetRules(std::move(rulesFile));
    TYAMLFile& loaded = set.AppendFile();
    loaded.SetRules(set.Rules());
    ASSERT_EQ(loaded.LoadFromText(kConfig, "net.yaml"), 0);
    file = &loaded;
    set.CreateValidatorFromRules();
    tree->RebuildTrees(set.Files());
    window.show();
  }

  void Select(const std::string& path) {
    QTreeWidgetItem* item = tree->FindPlace({"net.yaml", path, -1});
    ASSERT_NE(item, nullptr) << path;
    treeView->setCurrentItem(item);
  }

  QLineEdit* Edit(const std::string& name) const {
    return widgets.ScrollBox1->widget()->findChild<QLineEdit*>(QString::fromStdString(name),
                                                                Qt::FindDirectChildrenOnly);
  }

  // The panel and the tree agree with the model: every entry and row stands
  // for a node that exists, and the node shown, when it exists, shows every
  // parameter it has.
  void ExpectSane(const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(tree->IsCurrent(set.Files()));
    for (const TCatTreeMap& entry : tree->TreeMap()) {
      if (!entry.IsListItem && !entry.Path.empty()) {
        EXPECT_EQ(file->FindNode(entry.Path.view()), entry.Node) << entry.Path.str();
      }
    }
    // A script may add a name twice: a row's node is one of that name.
    for (const TParamRow& row : panel->Rows()) {
      const TCatYAMLNestedObject* parent = file->FindNode(panel->CurrentPath());
      ASSERT_NE(parent, nullptr) << row.Path;
      bool live = false;
      for (const TCatYAMLNestedObject* child : parent->Children) live = live || child == row.Watchdog.Node;
      ASSERT_TRUE(live) << row.Path;
      EXPECT_EQ(panel->CurrentPath() + ":" + row.Watchdog.Node->Name.str(), row.Path);
    }
    const TCatYAMLNestedObject* shown = file->FindNode(panel->CurrentPath());
    if (panel->ShownTreeNode() == nullptr || shown == nullptr) {
      EXPECT_TRUE(panel->Rows().empty());
      return;
    }
    EXPECT_EQ(tree->FindMapByTreeNode(panel->ShownTreeNode())->Node, shown);
    std::vector<std::string> expected;
    for (const TCatYAMLNestedObject* child : shown->Children) {
      if (!child->Name.empty() && !child->Value.empty()) expected.push_back(panel->CurrentPath() + ":" + child->Name.str());
    }
    EXPECT_EQ(panel->ShownParamPaths(), expected);
  }

  QWidget window;
  QTreeWidget* treeView = nullptr;
  TParamPanelWidgets widgets;
  TConfigurationSet set;
  TYAMLFile* file = nullptr;
  TConfigTree* tree = nullptr;
  TParamPanel* panel = nullptr;
};

struct Action {
  const char* name;
  const char* script;
};

// What a script may do to the node it runs for, its siblings and the node shown.
const Action kActions[] = {
    {"add a sibling", "CatAddObject('top:box', 'added', 'x', false);"},
    {"delete a sibling", "CatDeleteObject('top:box:other');"},
    {"delete every parameter",
     "CatDeleteObject('top:box:keep'); CatDeleteObject('top:box:pick'); CatDeleteObject('top:box:watch');"
     " CatDeleteObject('top:box:checked'); CatDeleteObject('top:box:other');"},
    {"delete the node shown", "CatDeleteObject('top:box');"},
    {"rename a parameter", "CatEditObject('top:box:keep', 'kept', '');"},
    {"rename the node shown", "CatEditObject('top:box', 'boxed', '');"},
    {"rename and add back", "CatEditObject('top:box', 'boxed', ''); CatAddObject('top', 'box', '', false);"},
    {"change another file's node", "CatDeleteObject('side:inner:deep');"},
};

struct Hook {
  const char* name;
  std::function<void(ScriptHooksTest&)> trigger;
};

const Hook kHooks[] = {
    {"DROPDOWN", [](ScriptHooksTest& t) { t.Select("top:box"); }},
    {"CHANGE",
     [](ScriptHooksTest& t) {
       t.Select("top:box");
       t.Edit("keep")->setText("typed");
       t.Edit("watch")->setText("changed");
       // What the user typed elsewhere survives the redraw.
       if (QLineEdit* keep = t.Edit("keep")) {
         EXPECT_EQ(keep->text(), "typed");
       }
     }},
    {"CHECK",
     [](ScriptHooksTest& t) {
       t.Select("top:box");
       t.Edit("keep")->setText("typed");
       t.Edit("checked")->setText("changed");
       t.Edit("other")->setText("typed too");
       t.panel->BitBtn5Click();
     }},
    {"ADDOPTION",
     [](ScriptHooksTest& t) {
       t.Select("top:box");
       const TCatTreeMap* entry = t.tree->CurrentEntry();
       ASSERT_NE(entry, nullptr);
       EXPECT_EQ(AddObjectRequests(*t.file, *entry).size(), 1u);
       t.panel->FollowStructureChange();
     }},
    {"VISIBLE",
     [](ScriptHooksTest& t) {
       // Run at the load, by an added parameter and by a rename.
       t.Select("top:box");
       TAddParam note;
       note.Name = "note";
       note.DefaultValue = "n";
       EXPECT_EQ(AddParameter(*t.file, "top:box", note), 0);
       t.panel->Redraw();
       // A caption script reads the tree; its changes are refused.
       EXPECT_NE(t.file->FindNode("top:box:other"), nullptr);
       EXPECT_NE(t.file->FindNode("top:box:keep"), nullptr);
       EXPECT_EQ(t.file->FindNode("top:box:added"), nullptr);
     }},
};

TEST_P(ScriptHooksTest, NoPointerOutlivesTheScriptAndThePanelShowsWhatExists) {
  const Hook& hook = kHooks[std::get<0>(GetParam())];
  const Action& action = kActions[std::get<1>(GetParam())];
  Load(hook.name, action.script);
  hook.trigger(*this);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ExpectSane("after the hook");

  // Every node that is left can be shown and applied, each run of the hook
  // changing the tree again.
  std::vector<TTreePlace> places;
  for (const TCatTreeMap& entry : tree->TreeMap()) places.push_back(tree->PlaceOf(entry.TreeNode));
  for (const TTreePlace& place : places) {
    if (QTreeWidgetItem* item = tree->FindPlace(place)) treeView->setCurrentItem(item);
    panel->BitBtn5Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ExpectSane("showing " + place.Path);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryHookEveryAction, ScriptHooksTest,
    ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kHooks)),
                       ::testing::Range<std::size_t>(0, std::size(kActions))),
    [](const ::testing::TestParamInfo<ScriptHooksTest::ParamType>& param) {
      std::string name = std::string(kHooks[std::get<0>(param.param)].name) + "_" + kActions[std::get<1>(param.param)].name;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace zkv::editor
