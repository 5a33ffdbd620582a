// The parameter panel: its rows, control names and buttons, change counting,
// change scripts and their redraws, apply with validation, leaving a node and
// the array editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/array_edit_frame.h"
#include "editor/config_tree.h"
#include "editor/control_names.h"
#include "editor/object_editing.h"
#include "editor/param_panel.h"
#include "model/key_compare.h"
#include "model/yaml_file.h"
#include "protocol/configuration_set.h"
#include "validation/script_host.h"

namespace zkv::editor {
namespace {

using Strings = std::vector<std::string>;

// Rules of one file "net.yaml": a section "box" with one parameter of each
// kind, a list "servers" of mapping items, and a few scripts.
constexpr char kRules[] = R"(net.yaml:
  box:
    cat_required: false
    cat_parameters: name, descr, count, flag, yesflag, mode, list, fixed, extra, absent
    cat_allowadd:
      thing:
        name: thing
        paramname: Add a thing
        addasnode: true
    name:
      cat_type: str
      cat_visiblename: Имя
      cat_hint: the name
    descr:
      cat_type: str
      cat_required: false
    count:
      cat_type: int
      cat_range: 1,10
      cat_required: false
    flag:
      cat_type: bool
    yesflag:
      cat_type: bool
    mode:
      cat_type: str
      cat_requiredwords: $SCRIPT(modes)
    list:
      cat_type: array of str
      cat_required: false
    fixed:
      cat_type: array of str
    extra:
      cat_type: int
  odd:
    cat_parameters: one, two, level
    one:
      cat_type: bool
    two:
      cat_type: bool
    level:
      cat_type: str
      cat_requiredwords: low, high
    blank:
      cat_type: str
      cat_required: false
  lists:
    servers:
      name$REGEXP(.+):
        cat_type: str
      port$REGEXP(.+):
        cat_type: int
        cat_range: 1,65535
    empty:
      cat_type: str
    inner:
      cat_required: false
      deep:
        cat_type: str
  redraw:
    cat_parameters: a, b
    a:
      cat_type: str
      cat_onchange: $SCRIPT(set_b_and_redraw)
    b:
      cat_type: str
    c:
      cat_type: str
      cat_onchange: $SCRIPT(add_and_redraw)
    d:
      cat_type: str
      cat_onchange: no script here
    e:
      cat_type: str
  case:
    inner:
      deep:
        cat_type: str
  names:
    a.b:
      cat_type: int
    a_DOT_b:
      cat_type: int
twin.yaml:
  redraw:
    a:
      cat_type: str
      cat_onchange: $SCRIPT(set_b_and_redraw)
    b:
      cat_type: str
configurator:
  scripts:
    modes: |
      begin
        CatReturn('"auto mode",manual');
      end.
    set_b_and_redraw: |
      begin
        CatEditObject('redraw:b', '', 'from script');
        CatNeedComponentsRedraw;
      end.
    add_and_redraw: |
      begin
        CatAddObject('redraw', 'e', 'added', false);
        CatNeedComponentsRedraw;
      end.
  validatorerr:
    err2:
      code: 2
      text: $PARAMPATH value $PARAMVAL out of $MIN..$MAX
    err3:
      code: 3
      text: $PARAMPATH value $PARAMVAL is no integer
)";

constexpr char kConfig[] = R"(box:
  name: main
  descr: "Rack #2"
  count: 5
  flag: true
  yesflag: yes
  mode: manual
  list: [a, "b c", d]
  fixed: [x]
  empty:
  inner:
    deep: 1
  extra: 7
redraw:
  a: one
  b: two
  c: three
  d: four
holder:
  one:
    x: 1
  two:
    y: 2
odd:
  one: 1
  two: " Yes "
  level: medium
  blank: ""
names:
  a.b: 1
  a_DOT_b: 2
lists:
  servers:
  - name: alpha
    port: 1
  - name: beta
    port: 2
)";

class ParamPanelTest : public ::testing::Test {
 protected:
  ParamPanelTest() {
    TScriptHost::Instance().Install();
    window.resize(800, 450);
    treeView = new QTreeWidget(&window);
    treeView->setGeometry(0, 0, 230, 400);
    auto* panel3 = new QWidget(&window);
    panel3->setGeometry(232, 0, 538, 249);
    auto button = [&](const char* name) {
      auto* b = new QPushButton(panel3);
      b->setObjectName(QString::fromLatin1(name));
      b->setEnabled(false);
      return b;
    };
    widgets.Window = &window;
    widgets.BitBtn4 = button("BitBtn4");
    widgets.BitBtn5 = button("BitBtn5");
    widgets.BitBtn7 = button("BitBtn7");
    widgets.BitBtn8 = button("BitBtn8");
    widgets.BitBtn9 = button("BitBtn9");
    widgets.pthlbl = new QLabel(QStringLiteral("Путь:"), panel3);
    widgets.pthlbl->setGeometry(118, 4, 44, 32);
    widgets.Label2 = new QLabel(panel3);
    widgets.Label2->setGeometry(100, 4, 370, 32);
    widgets.ScrollBox1 = new QScrollArea(panel3);
    widgets.ScrollBox1->setGeometry(0, 40, 538, 209);
    widgets.ScrollBox1->setWidget(new QWidget);
    widgets.Panel9 = new QWidget(&window);
    widgets.Panel9->setGeometry(556, 186, 210, 210);
    widgets.Panel9->hide();
    tree = new TConfigTree(*treeView);
    panel = new TParamPanel(widgets, set, *tree, &window);
    tree->SetShowNode(
        [this](const TCatTreeMap& entry) { panel->ShowNodeInPanel(entry.TreeNode, TParamPanel::TShowMode::Full); });
    panel->SetShowError([this](const QString& title, const QString& text) {
      errorTitles.push_back(title.toStdString());
      errorTexts.push_back(text.toStdString());
    });
    panel->SetDebugLog([this](const std::string& line) { log.push_back(line); });

    auto rules = std::make_unique<TYAMLFile>();
    rules->LoadFromText(kRules, std::string(kRulesFileName));
    set.SetRules(std::move(rules));
    TYAMLFile& loaded = set.AppendFile();
    loaded.SetRules(set.Rules());
    EXPECT_EQ(loaded.LoadFromText(kConfig, "net.yaml"), 0);
    file = &loaded;
    set.CreateValidatorFromRules();
    tree->RebuildTrees(set.Files());
    window.show();
  }

  // A second file, which may hold the same paths as the first.
  TYAMLFile& LoadAnother(const std::string& name, const std::string& text) {
    TYAMLFile& another = set.AppendFile();
    another.SetRules(set.Rules());
    EXPECT_EQ(another.LoadFromText(text, name), 0);
    tree->RebuildTrees(set.Files());
    return another;
  }

  // Makes the node current, as the mouse or the arrow keys do.
  void Select(const std::string& path, int listItem = -1, const std::string& fileName = "net.yaml") {
    for (const TCatTreeMap& entry : tree->TreeMap()) {
      if (entry.Path.view() != path || entry.IsListItem != (listItem >= 0) || entry.FileName != fileName) continue;
      if (listItem > 0) {
        --listItem;
        continue;
      }
      treeView->setCurrentItem(entry.TreeNode);
      return;
    }
    ADD_FAILURE() << "no tree node " << path;
  }

  template <typename T = QWidget>
  T* Control(const std::string& name) const {
    return widgets.ScrollBox1->widget()->findChild<T*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly);
  }
  QLineEdit* Edit(const std::string& name) const { return Control<QLineEdit>(name); }
  // The text the model holds for a path, as the writer would write it.
  std::string Raw(const std::string& path) const { return file->FindNode(path)->RawValue.str(); }
  std::string Value(const std::string& path) const { return file->FindNode(path)->Value.str(); }

  // Share of an editor's pixels in the error look's dark red.
  static double DarkRedShare(QWidget* editor) {
    const QImage image = editor->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) red += image.pixelColor(x, y) == QColor(0x80, 0, 0);
    }
    return static_cast<double>(red) / (image.width() * image.height());
  }

  QWidget window;
  QTreeWidget* treeView = nullptr;
  TParamPanelWidgets widgets;
  TConfigurationSet set;
  TYAMLFile* file = nullptr;
  TConfigTree* tree = nullptr;
  TParamPanel* panel = nullptr;
  Strings errorTitles;
  Strings errorTexts;
  Strings log;
};

TEST(ControlNames, EncodeAndDecodeByTheTable) {
  struct Case {
    const char* name;
    const char* encoded;
    const char* decoded;  // differs from name only when a marker was there before
  };
  const Case cases[] = {
      {"max-rate.kbps", "max_DEFICE_rate_DOT_kbps", "max-rate.kbps"},
      {"a/b\\c|d", "a_SLASH_b_BLASH_c_VLASH_d", "a/b\\c|d"},
      {"x:y z", "x_DDOT_y_SPACE_z", "x:y z"},
      {"vlan(12)$", "vlan_BRACKETOPEN_12_BRACKETCLOSE__DOLLAR_", "vlan(12)$"},
      {"a_DOT_b", "a_DOT_b", "a.b"},
      {"Ключ_1", "Ключ_1", "Ключ_1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeControlName(c.name), c.encoded) << c.name;
    EXPECT_EQ(DecodeControlName(c.encoded), c.decoded) << c.name;
  }
}

TEST_F(ParamPanelTest, RowsTheirPlacesAndButtons) {
  Select("box");
  EXPECT_EQ(panel->ShownParamPaths(), (Strings{"box:name", "box:descr", "box:count", "box:flag", "box:yesflag",
                                              "box:mode", "box:list", "box:fixed", "box:extra"}));
  EXPECT_EQ(widgets.Label2->text(), "box");
  EXPECT_EQ(widgets.Label2->x(), 118 + 44 + 4);
  ASSERT_EQ(panel->Rows().size(), 9u);
  EXPECT_EQ(panel->Rows()[0].Label->geometry().topLeft(), QPoint(20, 6));
  EXPECT_EQ(panel->Rows()[0].Label->text(), "Имя");
  EXPECT_EQ(panel->Rows()[0].Editor->geometry(), QRect(180, 4, 200, 23));
  EXPECT_EQ(panel->Rows()[0].Editor->toolTip(), "the name");
  EXPECT_EQ(panel->Rows()[1].Label->geometry().topLeft(), QPoint(20, 31));
  EXPECT_EQ(panel->Rows()[1].Editor->y(), 29);

  struct Buttons {
    const char* name;
    int openLeft;    // -1: no "..." button
    int deleteLeft;  // -1: no "-" button
  };
  const Buttons cases[] = {{"name", -1, -1}, {"descr", -1, 380}, {"list", 380, 404}, {"fixed", 380, -1}};
  for (const Buttons& c : cases) {
    auto* open = Control<QPushButton>(std::string("BTN_O_") + c.name);
    auto* del = Control<QPushButton>(std::string("BTN_D_") + c.name);
    EXPECT_EQ(open ? open->x() : -1, c.openLeft) << c.name;
    EXPECT_EQ(del ? del->x() : -1, c.deleteLeft) << c.name;
    if (open) {
      EXPECT_EQ(open->width(), 24);
    }
  }
  EXPECT_TRUE(Edit("list")->isReadOnly());
  EXPECT_FALSE(Edit("name")->isReadOnly());

  // Named by cat_parameters but missing; without an add rule the add
  // parameter menu would be empty, so its button stays off.
  EXPECT_EQ(panel->MissingParams(), (Strings{"absent"}));
  EXPECT_FALSE(widgets.BitBtn4->isEnabled());
  EXPECT_TRUE(widgets.BitBtn8->isEnabled());
  EXPECT_TRUE(widgets.BitBtn7->isEnabled());
  EXPECT_TRUE(widgets.BitBtn9->isEnabled());

  Select("redraw");
  EXPECT_FALSE(widgets.BitBtn8->isEnabled());
  EXPECT_FALSE(widgets.BitBtn7->isEnabled());
  EXPECT_EQ(panel->MissingParams(), (Strings{}));  // a and b are there; c and d are not named
  EXPECT_FALSE(widgets.BitBtn4->isEnabled());
}

TEST_F(ParamPanelTest, MissingParamsAndANodeOfSections) {
  file->DeleteNode("box:descr");
  tree->RebuildTrees(set.Files());
  Select("box");
  EXPECT_EQ(panel->MissingParams(), (Strings{"descr", "absent"}));
  EXPECT_EQ(Control<QWidget>("descr"), nullptr);

  Select("holder");
  EXPECT_TRUE(panel->Rows().empty());
  EXPECT_TRUE(panel->ShownParamPaths().empty());
  EXPECT_EQ(widgets.Label2->text(), "holder");
  EXPECT_FALSE(widgets.BitBtn4->isEnabled());
}

TEST_F(ParamPanelTest, EditorKindsAndTheValuesTheyShow) {
  Select("box");
  EXPECT_TRUE(Control<QCheckBox>("flag")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("yesflag")->isChecked());
  // Items of a script's list keep a quoted item whole.
  auto* mode = Control<QComboBox>("mode");
  ASSERT_NE(mode, nullptr);
  QStringList items;
  for (int i = 0; i < mode->count(); ++i) items << mode->itemText(i);
  EXPECT_EQ(items, (QStringList{"auto mode", "manual"}));
  EXPECT_EQ(mode->currentText(), "manual");
  // An array shows its items with the quotes that keep them apart.
  EXPECT_EQ(Edit("list")->text(), "a,\"b c\",d");
  EXPECT_EQ(Edit("descr")->text(), "Rack #2");
  EXPECT_EQ(Control<QWidget>("empty"), nullptr);
  EXPECT_FALSE(panel->HasPendingEdits());
  EXPECT_FALSE(widgets.BitBtn5->isEnabled());

  // A bool shows ticked for "yes"/"true" in any case and blanks, else unticked.
  Select("odd");
  EXPECT_FALSE(Control<QCheckBox>("one")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("two")->isChecked());
  // A value outside the list is shown as it is, not as an empty text.
  auto* level = Control<QComboBox>("level");
  EXPECT_EQ(level->currentText(), "medium");
  EXPECT_EQ(level->itemText(0), "low");
  EXPECT_EQ(level->itemText(1), "high");
  // An explicitly empty text ("", as a parameter added without a default is
  // written) gets an empty editor; a bare "key:" (box:empty) gets none.
  ASSERT_NE(Edit("blank"), nullptr);
  EXPECT_EQ(Edit("blank")->text(), "");
  EXPECT_FALSE(panel->HasPendingEdits());
  // Nothing changed: apply writes nothing, though validation rejects the values.
  panel->BitBtn5Click();
  EXPECT_EQ(file->FindNode("odd:level")->RawValue, "medium");
  EXPECT_EQ(file->FindNode("odd:two")->RawValue, "\" Yes \"");
}

TEST_F(ParamPanelTest, ACheckBoxWritesBackInTheFilesOwnWords) {
  struct Case {
    const char* committed;
    const char* unticked;  // the word an untick writes
    bool valid;            // the validator takes only lower-case words
  };
  const Case cases[] = {{"true", "false", true},  {"yes", "no", true},       {" yes ", "no", true},
                        {"Yes", "No", false},     {"YES", "NO", false},      {"True", "False", false},
                        {"TRUE", "FALSE", false}, {" Yes ", "No", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.committed);
    Select("redraw");
    ASSERT_EQ(file->EditNode("box:flag", std::string(c.committed), std::nullopt), 0);
    Select("box");
    QCheckBox* flag = Control<QCheckBox>("flag");
    ASSERT_TRUE(flag->isChecked());
    flag->setChecked(false);
    // Counted, and written in the file's own words.
    EXPECT_TRUE(panel->HasPendingEdits());
    EXPECT_TRUE(widgets.BitBtn5->isEnabled());
    EXPECT_EQ(TParamPanel::EditorValue(*panel->FindRow("flag")), c.unticked);
    EXPECT_EQ(panel->BitBtn5Click(), c.valid ? 0 : 1);
    EXPECT_EQ(Value("box:flag"), c.valid ? c.unticked : c.committed);
    if (!c.valid) continue;
    // And back, in the same words.
    flag->setChecked(true);
    EXPECT_TRUE(panel->HasPendingEdits());
    EXPECT_EQ(panel->BitBtn5Click(), 0);
    EXPECT_EQ(Value("box:flag"), TrimBlanks(c.committed));
  }
  // A text that is no boolean word shows unticked; a tick writes "true".
  Select("redraw");
  ASSERT_EQ(file->EditNode("box:flag", std::string("1"), std::nullopt), 0);
  Select("box");
  EXPECT_FALSE(panel->HasPendingEdits());
  Control<QCheckBox>("flag")->setChecked(true);
  EXPECT_TRUE(panel->HasPendingEdits());
  EXPECT_EQ(panel->BitBtn5Click(), 0);
  EXPECT_EQ(Value("box:flag"), "true");
}

TEST_F(ParamPanelTest, ListItemRowsKeepTheirMembersPaths) {
  Select("lists:servers", 1);
  EXPECT_EQ(widgets.Label2->text(), "lists:servers");
  ASSERT_EQ(panel->Rows().size(), 2u);
  for (QPushButton* b : {widgets.BitBtn4, widgets.BitBtn7, widgets.BitBtn8, widgets.BitBtn9}) {
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  }
  const TParamRow& port = panel->Rows()[1];
  EXPECT_EQ(file->FindNode(port.Path), port.Watchdog.Node);
  EXPECT_EQ(static_cast<QLineEdit*>(port.Editor)->text(), "2");

  // Applied and validated like any other row, under the member's own path.
  static_cast<QLineEdit*>(port.Editor)->setText("70000");
  EXPECT_TRUE(widgets.BitBtn5->isEnabled());
  EXPECT_EQ(panel->BitBtn5Click(), 1);
  EXPECT_EQ(file->FindNode(panel->Rows()[1].Path)->Value, "2");
  static_cast<QLineEdit*>(panel->Rows()[1].Editor)->setText("8080");
  EXPECT_EQ(panel->BitBtn5Click(), 0);
  EXPECT_EQ(file->FindNode(panel->Rows()[1].Path)->Value, "8080");
  file->Generate();
  EXPECT_NE(file->GetText().find("  - name: beta\r\n    port: 8080\r\n"), std::string::npos) << file->GetText();
}

TEST_F(ParamPanelTest, ChangeCountingEnablesApply) {
  Select("box");
  QLineEdit* name = Edit("name");
  name->setFocus();
  QTest::keyClicks(name, "x");
  EXPECT_TRUE(widgets.BitBtn5->isEnabled());
  QTest::keyClick(name, Qt::Key_Backspace);
  EXPECT_FALSE(widgets.BitBtn5->isEnabled());

  // Committed "yes" is a boolean word like "true": unticking it is a change.
  QCheckBox* yesflag = Control<QCheckBox>("yesflag");
  yesflag->setChecked(false);
  EXPECT_TRUE(widgets.BitBtn5->isEnabled());
  yesflag->setChecked(true);
  EXPECT_FALSE(widgets.BitBtn5->isEnabled());
}

TEST_F(ParamPanelTest, ApplyOneValidOneInvalidRow) {
  Select("box");
  Edit("descr")->setText("Shelf #3");
  Edit("count")->setText("11");
  EXPECT_EQ(panel->BitBtn5Click(), 1);

  // The valid row is committed, with the quotes its text needs.
  EXPECT_EQ(Value("box:descr"), "Shelf #3");
  EXPECT_EQ(Raw("box:descr"), "\"Shelf #3\"");
  EXPECT_EQ(panel->Rows()[1].Watchdog.CommittedValue, "Shelf #3");
  // The rejected one is out of the model at once but stays in its row, marked.
  EXPECT_EQ(Value("box:count"), "5");
  EXPECT_EQ(Edit("count")->text(), "11");
  EXPECT_GT(DarkRedShare(Edit("count")), 0.5);
  EXPECT_LT(DarkRedShare(Edit("descr")), 0.01);
  // Untouched rows are not rewritten.
  EXPECT_EQ(Raw("box:list"), "a,\"\"\"b c\"\"\",d");
  EXPECT_EQ(errorTitles, (Strings{"Validation error"}));
  ASSERT_EQ(errorTexts.size(), 1u);
  EXPECT_EQ(errorTexts[0], "\r\nbox:count value 11 out of 1..10");
  EXPECT_TRUE(widgets.BitBtn5->isEnabled());
  EXPECT_TRUE(panel->ValidationFailed());
  EXPECT_EQ(log.front(), "Errors:");

  // Leaving the node: the model keeps the committed values.
  Select("redraw");
  EXPECT_EQ(Value("box:count"), "5");
  EXPECT_EQ(Value("box:descr"), "Shelf #3");
  Select("box");
  EXPECT_EQ(Edit("count")->text(), "5");
  EXPECT_LT(DarkRedShare(Edit("count")), 0.01);
  // The refused text was left behind with the node: nothing is refused now.
  EXPECT_FALSE(panel->ValidationFailed());
  EXPECT_FALSE(widgets.BitBtn5->isEnabled());
}

TEST_F(ParamPanelTest, ARefusalEndsOnceNoRowHoldsARefusedText) {
  struct Case {
    const char* name;
    std::function<void()> after;
  };
  const Case cases[] = {
      {"corrected and applied",
       [this] {
         Edit("count")->setText("9");
         EXPECT_EQ(panel->BitBtn5Click(), 0);
       }},
      {"typed back to the committed value",
       [this] { Edit("count")->setText(QString::fromStdString(Value("box:count"))); }},
      {"the node left", [this] { Select("redraw"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select("box");
    Edit("count")->setText("11");
    ASSERT_EQ(panel->BitBtn5Click(), 1);
    ASSERT_TRUE(panel->ValidationFailed());
    ASSERT_TRUE(widgets.BitBtn5->isEnabled());
    c.after();
    EXPECT_FALSE(panel->ValidationFailed());
    EXPECT_FALSE(widgets.BitBtn5->isEnabled());
    if (Edit("count") != nullptr) {
      EXPECT_LT(DarkRedShare(Edit("count")), 0.01);
    }
  }
}

TEST_F(ParamPanelTest, AListItemRedrawnAfterItsMemberWasDeleted) {
  Select("lists:servers", 1);
  ASSERT_EQ(panel->Rows().size(), 2u);
  const std::string port = panel->Rows()[1].Path;
  ASSERT_EQ(file->DeleteNode(port), 0);
  panel->Redraw();
  ASSERT_EQ(panel->Rows().size(), 1u);
  EXPECT_EQ(file->FindNode(panel->Rows()[0].Path), panel->Rows()[0].Watchdog.Node);
}

TEST_F(ParamPanelTest, ACorrectedRowIsCommittedOnTheNextApply) {
  Select("box");
  Edit("count")->setText("0");
  EXPECT_EQ(panel->BitBtn5Click(), 1);
  Edit("count")->setText("9");
  EXPECT_EQ(panel->BitBtn5Click(), 0);
  EXPECT_EQ(Value("box:count"), "9");
  EXPECT_LT(DarkRedShare(Edit("count")), 0.01);
  EXPECT_FALSE(panel->HasPendingEdits());
  // The rows nobody touched keep what the file held, quotes included.
  EXPECT_EQ(Raw("box:descr"), "\"Rack #2\"");
  EXPECT_EQ(Raw("box:flag"), "true");
}

TEST_F(ParamPanelTest, PathsComeFromTheTreeNeverFromNodeFieldsOrControlNames) {
  // A renamed node's grandchildren keep their old Path fields.
  ASSERT_EQ(file->EditNode("box", std::nullopt, std::string("case")), 0);
  tree->RebuildTrees(set.Files());
  Select("case:inner");
  ASSERT_EQ(panel->Rows().size(), 1u);
  EXPECT_EQ(panel->Rows()[0].Path, "case:inner:deep");
  Edit("deep")->setText("2");
  EXPECT_EQ(panel->BitBtn5Click(), 0);
  EXPECT_EQ(file->FindNode("case:inner:deep")->Value, "2");

  // Two keys with one control name: each row applies to its own node.
  Select("names");
  ASSERT_EQ(panel->Rows().size(), 2u);
  EXPECT_EQ(panel->Rows()[0].ControlName, panel->Rows()[1].ControlName);
  static_cast<QLineEdit*>(panel->Rows()[1].Editor)->setText("20");
  EXPECT_EQ(panel->BitBtn5Click(), 0);
  EXPECT_EQ(Value("names:a.b"), "1");
  EXPECT_EQ(Value("names:a_DOT_b"), "20");
}

TEST_F(ParamPanelTest, ARedrawShowsTheNodeShownNotTheFirstWithItsPath) {
  TYAMLFile& twin = LoadAnother("twin.yaml", "redraw:\n  a: x\n  b: y\n");
  Select("redraw", -1, "twin.yaml");
  ASSERT_EQ(panel->CurrentFileName(), "twin.yaml");
  Edit("a")->setText("xx");
  EXPECT_EQ(panel->CurrentFileName(), "twin.yaml");
  EXPECT_EQ(tree->FindMapByTreeNode(panel->ShownTreeNode())->FileName, "twin.yaml");
  EXPECT_EQ(twin.FindNode("redraw:b")->Value, "from script");
  EXPECT_EQ(Value("redraw:b"), "two");
  EXPECT_EQ(Edit("b")->text(), "from script");
  EXPECT_EQ(Edit("a")->text(), "xx");
}

TEST_F(ParamPanelTest, ChangeScriptRedrawKeepsTypedTextAndTheScriptsValue) {
  QApplication::setActiveWindow(&window);
  Select("redraw");
  Edit("b")->setText("typed b");
  QLineEdit* a = Edit("a");
  a->setFocus();
  QTest::keyClick(a, Qt::Key_End);
  QTest::keyClicks(a, "X");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Rebuilt: new editors, the typed texts carried over.
  QLineEdit* rebuilt = Edit("a");
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, a);
  EXPECT_EQ(rebuilt->text(), "oneX");
  // b was changed by the user before: the carry-over keeps the user's text...
  EXPECT_EQ(Edit("b")->text(), "typed b");
  EXPECT_EQ(Value("redraw:b"), "from script");
  EXPECT_TRUE(widgets.BitBtn5->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), &window);
  EXPECT_EQ(log[0].rfind("Script Result: ", 0), 0u);
  EXPECT_EQ(log[1].rfind("Compiller Erros: ", 0), 0u);
}

TEST_F(ParamPanelTest, ARedrawDoesNotRevertWhatTheScriptSet) {
  Select("redraw");
  Edit("a")->setText("changed");
  // b untouched: the script's value shows, and it counts as committed.
  EXPECT_EQ(Edit("b")->text(), "from script");
  EXPECT_EQ(panel->Rows()[1].Watchdog.CommittedValue, "from script");
  EXPECT_EQ(Edit("a")->text(), "changed");
}

TEST_F(ParamPanelTest, AScriptThatAddsAnObjectRebuildsTheTree) {
  Select("redraw");
  QTreeWidgetItem* before = treeView->currentItem();
  Edit("c")->setText("three!");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(file->FindNode("redraw:e"), nullptr);
  ASSERT_NE(panel->ShownTreeNode(), nullptr);
  EXPECT_NE(panel->ShownTreeNode(), before);
  EXPECT_EQ(treeView->currentItem(), panel->ShownTreeNode());
  EXPECT_EQ(tree->FindMapByTreeNode(panel->ShownTreeNode())->Path, "redraw");
  EXPECT_EQ(Edit("c")->text(), "three!");
  ASSERT_NE(Edit("e"), nullptr);
  EXPECT_EQ(Edit("e")->text(), "added");
  // The rows point at live nodes: apply works on them.
  EXPECT_EQ(panel->BitBtn5Click(), 0);
  EXPECT_EQ(Value("redraw:c"), "three!");
}

TEST_F(ParamPanelTest, OnChangeWithoutScriptRunsNothing) {
  Select("redraw");
  Edit("d")->setText("five");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Value("redraw:b"), "two");
}

TEST_F(ParamPanelTest, ArrayEditorRoundTrip) {
  Select("box");
  QTest::mouseClick(Control<QPushButton>("BTN_O_list"), Qt::LeftButton);
  TArrayEditFrm* frame = panel->ArrayEditor();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(widgets.Panel9->isVisible());
  EXPECT_EQ(frame->parentWidget(), widgets.Panel9);
  EXPECT_EQ(frame->pos(), QPoint(4, 4));
  EXPECT_EQ(frame->DelimitedText(), "a,\"b c\",d");
  // A second "..." click while the frame is open does nothing.
  QTest::mouseClick(Control<QPushButton>("BTN_O_list"), Qt::LeftButton);
  EXPECT_EQ(panel->ArrayEditor(), frame);
  EXPECT_EQ(widgets.Panel9->findChildren<TArrayEditFrm*>().size(), 1);

  QTest::mouseClick(frame->Button1(), Qt::LeftButton);
  frame->MaskEdit1()->setText("e f");
  QTest::mouseClick(frame->Button4(), Qt::LeftButton);
  QTest::mouseClick(frame->Button3(), Qt::LeftButton);
  EXPECT_FALSE(widgets.Panel9->isVisible());
  EXPECT_EQ(panel->ArrayEditor(), nullptr);
  EXPECT_EQ(Edit("list")->text(), "a,\"b c\",d,\"e f\"");
  EXPECT_TRUE(widgets.BitBtn5->isEnabled());

  EXPECT_EQ(panel->BitBtn5Click(), 0);
  file->Generate();
  const std::string text = file->GetText();
  EXPECT_NE(text.find("  - a\r\n  - b c\r\n  - d\r\n  - e f\r\n"), std::string::npos) << text;

  // Cancel leaves the row alone; a click on another node closes an open frame.
  QTest::mouseClick(Control<QPushButton>("BTN_O_list"), Qt::LeftButton);
  QTest::mouseClick(panel->ArrayEditor()->Button5(), Qt::LeftButton);
  EXPECT_EQ(panel->ArrayEditor(), nullptr);
  QTest::mouseClick(Control<QPushButton>("BTN_O_list"), Qt::LeftButton);
  QPointer<TArrayEditFrm> open = panel->ArrayEditor();
  Select("redraw");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(open.isNull());
  EXPECT_FALSE(widgets.Panel9->isVisible());
}

TEST_F(ParamPanelTest, TheKeyboardMovesThePanelAlong) {
  QApplication::setActiveWindow(&window);
  treeView->expandAll();
  Select("box");
  treeView->setFocus();
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_NE(treeView->currentItem(), nullptr);
    EXPECT_EQ(panel->ShownTreeNode(), treeView->currentItem());
    shown.push_back(panel->CurrentPath());
  }
  // Each key moved one node further: the tree kept the focus.
  EXPECT_EQ(shown, (Strings{"box:inner", "redraw", "holder"}));
  EXPECT_TRUE(treeView->hasFocus());
}

TEST_F(ParamPanelTest, ARedrawAfterADeletionShowsThePendingValues) {
  Select("box");
  ASSERT_EQ(file->DeleteNode("box:extra"), 0);
  panel->PendingValues() = {{"descr", "kept text"}, {"flag", "false"}};
  panel->Redraw();
  EXPECT_EQ(Edit("descr")->text(), "kept text");
  EXPECT_EQ(Control<QWidget>("extra"), nullptr);
  // Check boxes do not take pending values; the list is used up.
  EXPECT_TRUE(Control<QCheckBox>("flag")->isChecked());
  EXPECT_TRUE(panel->PendingValues().empty());
  // The shown value is an edit: the model still holds its own.
  EXPECT_TRUE(panel->HasPendingEdits());
  EXPECT_EQ(Value("box:descr"), "Rack #2");
  // Missing parameters stay those of the last full fill.
  EXPECT_EQ(panel->MissingParams(), (Strings{"absent"}));
}

// A parameter added without a default holds an empty text: it still gets a
// row, or the user could never give it a value.
TEST_F(ParamPanelTest, AParameterAddedWithoutADefaultShowsAnEmptyEditor) {
  Select("box");
  TAddParam absent;
  absent.Name = "absent";
  ASSERT_EQ(AddParameter(*file, "box", absent), 0);
  panel->Redraw();
  ASSERT_NE(Edit("absent"), nullptr);
  EXPECT_EQ(Edit("absent")->text(), "");
  EXPECT_FALSE(panel->HasPendingEdits());
  Edit("absent")->setText("typed");
  panel->BitBtn5Click();  // "absent" has no rules: written, then refused
  EXPECT_EQ(Edit("absent")->text(), "typed");
}

TEST_F(ParamPanelTest, DeleteButtonHandsItsRowToTheHandler) {
  std::vector<std::string> asked;
  panel->SetDeleteParam([&](const TParamRow& row) { asked.push_back(row.Path + "|" + row.ControlName); });
  Select("box");
  QTest::mouseClick(Control<QPushButton>("BTN_D_count"), Qt::LeftButton);
  EXPECT_EQ(asked, (Strings{"box:count|count"}));
}

}  // namespace
}  // namespace zkv::editor
