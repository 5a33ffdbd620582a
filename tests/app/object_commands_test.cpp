// The window's object commands offscreen: adding an object through the list
// editor, deleting and renaming objects, and the device-command menu. Every
// change rebuilds the tree and selects the node it was about.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../common/temp_folder.h"
#include "../protocol/protocol_test_util.h"
#include "app/edit_list_form.h"
#include "app/main_window.h"
#include "app/rename_frame.h"
#include "app/save_conf_form.h"
#include "editor/param_panel.h"
#include "model/debug_log.h"
#include "loaded_window.h"
#include "recording_prompts.h"
#include "validation/script_host.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The rules every fixture window here loads unless a test writes its own. A key under lans must
// match vlan$INT(1..4094), so vlan5000 gets the text of code 23. An mtu must lie in 68 to 9000, so
// 99999 gets the text of code 2. In both texts $PARAMPATH becomes the full path, as in
// "lans:vlan20:mtu out of range". Several tests compare these texts literally, so a changed text
// or range breaks them.
const char* const kRules =
    "network.yaml:\n"
    "  lans:\n"
    "    cat_required: true\n"
    "    cat_allowadd:\n"
    "      vlan:\n"
    "        name: vlan$INT(1..4094)\n"
    "        paramname: VLAN\n"
    "        cat_defval: vlan\n"
    "        doonclick: showaddform\n"
    "      other:\n"
    "        name: other\n"
    "        paramname: Other\n"
    "        doonclick: nothing\n"
    "    vlan$INT(1..4094):\n"
    "      cat_required: false\n"
    "      cat_parameters: ip, mtu\n"
    "      cat_allowadd:\n"
    "        ip:\n"
    "          name: ip\n"
    "          paramname: Address\n"
    "          cat_type: ip\n"
    "          cat_defval: 10.0.0.1\n"
    "          addasnode: false\n"
    "        mtu:\n"
    "          name: mtu\n"
    "          required: no\n"
    "          cat_defval: 1500\n"
    "          addasnode: false\n"
    "      ip:\n"
    "        cat_type: ip\n"
    "        cat_required: true\n"
    "      mtu:\n"
    "        cat_type: int\n"
    "        cat_range: 68,9000\n"
    "        cat_required: false\n"
    "configurator:\n"
    "  validatorerr:\n"
    "    e2:\n"
    "      code: 2\n"
    "      text: $PARAMPATH out of range\n"
    "    e23:\n"
    "      code: 23\n"
    "      text: $PARAMPATH has no rule\n";

// vlan12 lacks the optional mtu while vlan13 has both parameters. The tests rely on the
// difference: deleting vlan13 announces 2 parameters, and its "add parameter" button starts
// disabled because nothing is missing.
const char* const kConfig =
    "lans:\n"
    "  vlan12:\n"
    "    ip: 10.0.0.12\n"
    "  vlan13:\n"
    "    ip: 10.0.0.13\n"
    "    mtu: 9000\n";

// Drives the window's button handlers without a blocking menu or message box. A command fills
// PopupMenu1 and hands it to the popup callback, which only records the entries; Pick then
// triggers one by its object name. Questions and error boxes go to the recorded prompts, where a
// test queues its answers beforehand, and an unanswered question counts as a refusal.
class ObjectCommandsTest : public ::testing::Test, protected test::TLoadedWindow {
 protected:
  ObjectCommandsTest() : TLoadedWindow(kRules, kConfig) {
    // Records each entry as "caption=object name" in place of showing the menu. The list is
    // cleared on each call, so a menu without entries leaves it empty even when an earlier command
    // had filled it.
    window->SetPopup([this](QMenu& menu) {
      menuItems.clear();
      for (QAction* action : menu.actions()) {
        menuItems.push_back(action->text().toStdString() + "=" + action->objectName().toStdString());
      }
    });
    // The sink is global to the process and captures this fixture, so the destructor has to take
    // it out before the log member is destroyed. A later test would otherwise write into a dead
    // object.
    InstallDebugLogSink([this](std::string_view line) { log.emplace_back(line); });
  }
  ~ObjectCommandsTest() override { InstallDebugLogSink(nullptr); }

  // Flat list of the paths in the first configuration file, in file order. Comparing it before and
  // after a refused command shows that not even a part of an object was left behind.
  Strings Paths() const {
    Strings paths;
    for (const TText& path : window->Configuration().Files().front()->PathList()) paths.push_back(path.str());
    return paths;
  }
  // Delivers the deletions queued by deleteLater, for all objects. With no event loop running,
  // processEvents leaves these pending, and findChild would still return widgets that are already
  // on their way out.
  void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // Finds the entry by object name, since captions may be translated or repeated. A failed ASSERT
  // leaves only this helper: the failure is recorded and nothing is dereferenced, but the calling
  // test goes on.
  void Pick(const char* itemName) {
    QAction* action = window->PopupMenu1()->findChild<QAction*>(itemName);
    ASSERT_NE(action, nullptr) << itemName;
    action->trigger();
  }
  // Fills the name box and the rows by position, then clicks the save button as a user would. The
  // values must follow the order of the rows and may not outnumber them, as the index is not
  // checked.
  void SaveList(const QString& name, const Strings& values) {
    editList->NameEdit()->setText(name);
    for (std::size_t i = 0; i < values.size(); ++i) editList->RowEditors()[i]->setText(QString::fromStdString(values[i]));
    QTest::mouseClick(editList->findChild<QPushButton*>("btnSaveList"), Qt::LeftButton);
    Settle();
  }

  Strings menuItems;
  Strings log;
};

TEST_F(ObjectCommandsTest, AddObjectThroughTheListEditor) {
  Select("lans");
  window->BitBtn7Click();
  // The caption comes from paramname. The object name is "add" plus the template's name with the
  // special characters spelled out: $ gives _DOLLAR_, each dot _DOT_, and the brackets
  // _BRACKETOPEN_ and _BRACKETCLOSE_.
  EXPECT_EQ(menuItems, (Strings{"VLAN=addvlan_DOLLAR_INT_BRACKETOPEN_1_DOT__DOT_4094_BRACKETCLOSE_",
                                "Other=addother"}));
  Pick("addother");
  EXPECT_FALSE(editList->isVisible()) << "only showaddform opens the editor";
  Pick("addvlan_DOLLAR_INT_BRACKETOPEN_1_DOT__DOT_4094_BRACKETCLOSE_");
  ASSERT_TRUE(editList->isVisible());
  EXPECT_EQ(editList->windowTitle(), QString::fromUtf8("Добавить VLAN"));
  EXPECT_EQ(editList->findChild<QPushButton*>("btnSaveList")->text(), QString::fromUtf8("Сохранить"));
  // The name box starts with cat_defval from the rule, and there is one row for each of the two
  // names in cat_parameters.
  EXPECT_EQ(editList->NameEdit()->text(), "vlan");
  ASSERT_EQ(editList->RowEditors().size(), 2u);

  const Strings before = Paths();
  // Only the mtu is wrong here: 99999 lies above 9000. The valid ip must not survive alone, so the
  // paths have to equal those from before the attempt, and the selection falls back to lans.
  SaveList("20", {"10.0.0.20", "99999"});
  EXPECT_TRUE(editList->isVisible()) << "refused: the user may correct the value";
  EXPECT_EQ(prompts.errorTitles, QStringList{"Validation error"});
  EXPECT_EQ(prompts.errors, QStringList{"lans:vlan20:mtu out of range"});
  EXPECT_EQ(Paths(), before) << "the whole object went again";
  ASSERT_NE(Tree()->currentItem(), nullptr);
  EXPECT_EQ(Tree()->currentItem()->text(0), "lans") << "the place the object was to go";

  // Typing 12 stands for vlan12, which exists. The values are valid, so the name alone causes the
  // refusal. The user's box names the object, while the log gets the general line "Parameter
  // already exists".
  SaveList("12", {"10.0.0.20", "1500"});
  EXPECT_TRUE(editList->isVisible());
  ASSERT_EQ(prompts.errors.size(), 2) << "a taken name is told, not only logged";
  EXPECT_EQ(prompts.errors.back(), QString::fromUtf8("Объект с таким именем уже существует: vlan12"));
  EXPECT_EQ(prompts.errorTitles.back(), "Validation error");
  // The log covers both refusals so far, each opened by its own "Errors:" line. The test of the
  // window's own log looks for the same pair.
  EXPECT_EQ(log, (Strings{"Errors:", "lans:vlan20:mtu out of range", "Errors:", "Parameter already exists"}));

  // An empty name and one with a colon are turned down. The colon separates the parts of a path,
  // so "2:0" would read as an extra level in lans:vlan2:0.
  for (const char* name : {"", "2:0"}) {
    SaveList(name, {"10.0.0.20", "1500"});
    EXPECT_TRUE(editList->isVisible()) << name;
    EXPECT_EQ(prompts.errors.back(), "Invalid name") << name;
  }
  EXPECT_EQ(Paths(), before);

  // The same editor, still open after four refusals, now succeeds: a refusal must leave nothing
  // behind that blocks a later save. The new object goes after its siblings, with its parameters
  // in the order of the rows.
  SaveList("20", {"10.0.0.20", "1500"});
  EXPECT_FALSE(editList->isVisible());
  EXPECT_EQ(Paths(), (Strings{"lans", "lans:vlan12", "lans:vlan12:ip", "lans:vlan13", "lans:vlan13:ip", "lans:vlan13:mtu",
                              "lans:vlan20", "lans:vlan20:ip", "lans:vlan20:mtu"}));
  EXPECT_FALSE(Tree()->findItems("vlan20", Qt::MatchExactly | Qt::MatchRecursive).isEmpty()) << "the tree was rebuilt";
  ASSERT_NE(Tree()->currentItem(), nullptr);
  EXPECT_EQ(Tree()->currentItem()->text(0), "vlan20") << "the new object is selected";
  EXPECT_EQ(window->Panel().CurrentPath(), "lans:vlan20") << "and shown";
}

TEST_F(ObjectCommandsTest, DeleteAsksFirstAndSelectsTheParent) {
  Select("vlan13");
  window->BitBtn8Click();  // no answer queued: No
  // The number in the question counts the object's parameters, here ip and mtu.
  EXPECT_EQ(prompts.deleteQuestions, QStringList{QString::fromUtf8("Удалить vlan13 и его параметры (2)?")});
  EXPECT_NE(window->Configuration().Files().front()->FindNode("lans:vlan13"), nullptr) << "No keeps the object";
  EXPECT_EQ(Tree()->currentItem()->text(0), "vlan13");

  // One queued answer serves one question, so the same command now goes through and takes both
  // parameters along with the object.
  prompts.deleteAnswers = {true};
  window->BitBtn8Click();
  EXPECT_EQ(Paths(), (Strings{"lans", "lans:vlan12", "lans:vlan12:ip"}));
  EXPECT_TRUE(Tree()->findItems("vlan13", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
  ASSERT_NE(Tree()->currentItem(), nullptr);
  EXPECT_EQ(Tree()->currentItem()->text(0), "lans") << "the parent of the deleted object";
  EXPECT_EQ(window->Panel().CurrentPath(), "lans");
}

TEST_F(ObjectCommandsTest, RenameShowsOnlyTheVariablePartAndChecksTheNewName) {
  QWidget* panel8 = window->findChild<QWidget*>("Panel8");
  struct Case {
    const char* name;
    const char* typed;
    const char* message;   // the box; empty: none
    bool closes;
    const char* nodeAfter;  // where vlan12's ip is then
  };
  // The order matters. Each case starts by selecting vlan12, and only the last one really renames
  // it, so "valid" has to stay at the end. A taken or malformed name keeps the frame open for
  // correction; a name refused by validation closes it and puts the old name back.
  const Case cases[] = {
      {"taken", "13", "Parameter already exists", false, "lans:vlan12:ip"},
      {"a colon", "1:4", "Invalid name", false, "lans:vlan12:ip"},
      {"refused by validation", "5000", "lans:vlan5000 has no rule", true, "lans:vlan12:ip"},
      {"valid", "14", "", true, "lans:vlan14:ip"},
  };
  for (const Case& c : cases) {
    // The prompts are shared by all cases, so the errors are emptied to let the comparison below
    // see this case alone.
    prompts.errors.clear();
    Select("vlan12");
    window->BitBtn9Click();
    TRenameFrame* frame = window->RenameFrame();
    ASSERT_NE(frame, nullptr) << c.name;
    EXPECT_TRUE(panel8->isVisibleTo(window.get())) << c.name;
    EXPECT_EQ(panel8->size(), QSize(328, 74)) << c.name;
    EXPECT_GE(panel8->y(), 40) << c.name << ": below the tree's buttons";
    EXPECT_EQ(frame->pos(), QPoint(4, 4)) << c.name;
    // Only the part matched by $INT can be edited. The prefix "vlan" is fixed by the rule, so
    // typing 14 leads to vlan14.
    EXPECT_EQ(frame->NameEdit()->text(), "12") << c.name;
    frame->NameEdit()->setText(c.typed);
    QTest::mouseClick(frame->OkBtn(), Qt::LeftButton);
    EXPECT_EQ(prompts.errors, c.message[0] ? QStringList{c.message} : QStringList{}) << c.name;
    EXPECT_EQ(panel8->isVisibleTo(window.get()), !c.closes) << c.name;
    EXPECT_EQ(window->RenameFrame() == nullptr, c.closes) << c.name;
    // The frame pointer may be used only in this branch. Once the rename has closed the frame, the
    // object is due for deletion and Settle below frees it.
    if (!c.closes) {
      // The dark red background marks the name box whose content was refused.
      EXPECT_EQ(frame->NameEdit()->palette().color(QPalette::Base), QColor(0x80, 0, 0)) << c.name;
      QTest::mouseClick(frame->CancelBtn(), Qt::LeftButton);
      EXPECT_FALSE(panel8->isVisibleTo(window.get())) << c.name;
    }
    // Has to come before the check that no frame is left, because a closed frame is released
    // through a deferred deletion.
    Settle();
    EXPECT_NE(window->Configuration().Files().front()->FindNode(c.nodeAfter), nullptr) << c.name;
    EXPECT_TRUE(window->findChildren<TRenameFrame*>().isEmpty()) << c.name << ": released";
    if (c.closes) {
      // Renamed: the new name is selected; refused: the old one is again.
      const QString selected = QString::fromStdString(c.nodeAfter).section(':', 1, 1);
      ASSERT_NE(Tree()->currentItem(), nullptr) << c.name;
      EXPECT_EQ(Tree()->currentItem()->text(0), selected) << c.name;
      EXPECT_EQ(window->Panel().CurrentPath(), "lans:" + selected.toStdString()) << c.name;
    }
  }
}

TEST_F(ObjectCommandsTest, DeletedParametersComeBackThroughAddParameterAndEditsSurvive) {
  Select("vlan13");
  QPushButton* addParameter = window->findChild<QPushButton*>("BitBtn4");
  // The button is enabled only while a parameter named by the rules is absent. vlan13 has both, so
  // it stays off until mtu is deleted below and goes off again once mtu is back.
  EXPECT_FALSE(addParameter->isEnabled()) << "nothing missing";
  auto* ip = window->findChild<QLineEdit*>("ip");
  ASSERT_NE(ip, nullptr);
  // Left unapplied on purpose. The deletion below redraws the panel, and this text must be carried
  // from the old edit box to the new one without reaching the configuration.
  ip->setText("10.9.9.9");  // not applied

  QPushButton* remove = window->findChild<QPushButton*>("BTN_D_mtu");
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(window->findChild<QPushButton*>("BTN_D_ip"), nullptr) << "required";
  QTest::mouseClick(remove, Qt::LeftButton);
  // Both steps are needed before looking at the panel: the first delivers queued events, the
  // second frees the widgets marked for deletion, so that the searches below find only the rows
  // now shown.
  QCoreApplication::processEvents();
  Settle();
  EXPECT_EQ(Paths(), (Strings{"lans", "lans:vlan12", "lans:vlan12:ip", "lans:vlan13", "lans:vlan13:ip"}));
  EXPECT_EQ(window->findChild<QLineEdit*>("mtu"), nullptr);
  // Looked up again because the redraw replaces the row's widgets; the earlier pointer must not be
  // used after Settle.
  ip = window->findChild<QLineEdit*>("ip");
  ASSERT_NE(ip, nullptr);
  EXPECT_EQ(ip->text(), "10.9.9.9") << "the unapplied edit survives the redraw";
  EXPECT_EQ(window->Configuration().Files().front()->GetValue("lans:vlan13:ip"), "10.0.0.13");
  EXPECT_TRUE(addParameter->isEnabled());
  // The carried values are kept only until the redraw has shown them. Left in place, they could
  // overwrite a later value of the same parameter.
  EXPECT_TRUE(window->Panel().PendingValues().empty()) << "dropped once shown";

  window->BitBtn4Click();
  // mtu has no paramname in its rule, so the caption falls back to the name itself.
  EXPECT_EQ(menuItems, (Strings{"mtu=addmtu"})) << "only the missing name";
  Pick("addmtu");
  EXPECT_EQ(window->Configuration().Files().front()->GetValue("lans:vlan13:mtu"), "1500") << "its default";
  auto* mtu = window->findChild<QLineEdit*>("mtu");
  ASSERT_NE(mtu, nullptr);
  EXPECT_EQ(mtu->text(), "1500");
  EXPECT_EQ(window->findChild<QLineEdit*>("ip")->text(), "10.9.9.9") << "and survives an addition too";
  EXPECT_FALSE(addParameter->isEnabled());
  // With nothing missing the callback gets a menu without entries, which clears the "mtu=addmtu"
  // recorded before.
  window->BitBtn4Click();
  EXPECT_TRUE(menuItems.empty());
  EXPECT_EQ(Tree()->currentItem()->text(0), "vlan13") << "a parameter change keeps the node";
}

TEST_F(ObjectCommandsTest, AnObjectChangeAsksBeforeUnappliedEditsAreDropped) {
  Select("vlan13");
  window->findChild<QLineEdit*>("ip")->setText("10.9.9.9");  // not applied
  // With no answer queued the user stays on the node, and the question about deleting is not
  // reached.
  window->BitBtn8Click();  // no answer queued: the user stays
  EXPECT_EQ(prompts.pendingQuestions.size(), 1);
  EXPECT_NE(window->Configuration().Files().front()->FindNode("lans:vlan13"), nullptr);
  window->BitBtn9Click();
  EXPECT_EQ(window->RenameFrame(), nullptr);
  window->BitBtn7Click();
  EXPECT_TRUE(menuItems.empty());
  // One question for each of the three commands. Delete, rename and add all stop at unapplied
  // edits before they open a frame or a menu.
  EXPECT_EQ(prompts.pendingQuestions.size(), 3);

  // Two answers are needed: the first gives up the edit, the second confirms the deletion, which
  // is asked only after that.
  prompts.pendingAnswers = {TPendingEditsAnswer::Discard};
  prompts.deleteAnswers = {true};
  window->BitBtn8Click();
  EXPECT_EQ(window->Configuration().Files().front()->FindNode("lans:vlan13"), nullptr);
  EXPECT_EQ(prompts.pendingQuestions.size(), 4);
}

TEST_F(ObjectCommandsTest, DeviceCommandMenuNeedsADevice) {
  // Commands are filled in so that the empty menu can only be due to the absent device and not to
  // an empty command list.
  window->Configuration().DeviceCommands() = {{"uptime", "Uptime"}, {"reboot", "Reboot"}};
  window->BitBtn6Click();
  EXPECT_TRUE(menuItems.empty()) << "no device: the configuration came from a folder";
}

// The demo's VLANs: the default name comes from the rules' script, the new
// VLAN's parameters from the rules of its key, and its check script runs.
TEST(DemoObjects, AddAVlanThroughTheListEditor) {
  zkv::test::TTempFolder folder;
  fs::create_directories(folder.Path() / "demo");
  // Works on a copy of the demo's top-level yaml files; the iterator does not go into subfolders.
  for (const auto& entry : fs::directory_iterator(fs::path(ZKV_SOURCE_DIR) / "examples/demo")) {
    if (entry.path().extension() == ".yaml") fs::copy_file(entry.path(), folder.Path() / "demo" / entry.path().filename());
  }
  // Installs the process-wide script host, without which the default name and the check of the new
  // VLAN would not run. The last line of the test takes it out again for the tests that follow.
  TScriptHost::Instance().Install();
  test::TRecordingPrompts prompts;
  TWindowSettings settings;
  settings.appDir = folder.Path();
  settings.workingFolder = folder.Path();
  settings.port = 0;
  settings.prompts = &prompts;
  Tfmain window(settings);
  // Declared after the window so that it is destroyed first, as it was built on the window.
  TFeditList editList(&window);
  window.SetDialogs(&editList, nullptr);
  // Does nothing, so the click returns at once and the test reads the entries straight from
  // PopupMenu1.
  window.SetPopup([](QMenu&) {});
  prompts.folders = {QString::fromStdString((folder.Path() / "demo").string())};
  window.findChild<QAction*>("LoadFilesMnItm")->trigger();
  auto* tree = window.findChild<QTreeWidget*>("TreeView1");
  const auto vlans = tree->findItems(QString::fromUtf8("Виртуальные сети"), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(vlans.size(), 1);
  tree->setCurrentItem(vlans.front());
  // Expanded by the engineer elsewhere: an addition must not fold it away.
  const auto services = tree->findItems(QString::fromUtf8("Службы"), Qt::MatchExactly);
  ASSERT_EQ(services.size(), 1);
  services.front()->setExpanded(true);

  window.BitBtn7Click();
  ASSERT_EQ(window.PopupMenu1()->actions().size(), 1);
  QAction* item = window.PopupMenu1()->actions().front();
  EXPECT_EQ(item->text(), "VLAN");
  item->trigger();
  ASSERT_TRUE(editList.isVisible());
  EXPECT_EQ(editList.windowTitle(), QString::fromUtf8("Добавить VLAN"));
  EXPECT_EQ(editList.NameEdit()->text(), "30") << "the next free multiple of ten";
  Strings rows;
  for (QLineEdit* edit : editList.RowEditors()) rows.push_back(edit->objectName().toStdString() + "=" + edit->text().toStdString());
  EXPECT_EQ(rows, (Strings{"id=30", "ip=10.0.0.1", "mask=255.255.0.0"})) << "the number fills the id too";
  QLineEdit* idRow = editList.RowEditors()[0];
  EXPECT_TRUE(idRow->isReadOnly()) << "the number is typed once, in the name box";
  // The name is typed key by key because keyClicks emits textEdited, as real typing does, whereas
  // setText does not. Clearing first keeps the old digits from mixing with the new ones.
  editList.NameEdit()->clear();
  QTest::keyClicks(editList.NameEdit(), "45");
  EXPECT_EQ(idRow->text(), "45");
  editList.NameEdit()->clear();
  QTest::keyClicks(editList.NameEdit(), "30");
  EXPECT_EQ(idRow->text(), "30");

  // setText works on a read-only box too, so this can force an id that the form itself would not
  // let a user enter.
  const auto save = [&](const char* id) {
    editList.RowEditors()[0]->setText(id);
    QTest::mouseClick(editList.findChild<QPushButton*>("btnSaveList"), Qt::LeftButton);
  };
  // A mismatch that reaches the form anyway is still refused by the rules.
  save("31");
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_TRUE(prompts.errors[0].contains(QString::fromUtf8("не совпадает с номером"))) << prompts.errors[0].toStdString();
  EXPECT_TRUE(editList.isVisible());
  TYAMLFile& network = *window.Configuration().Files()[static_cast<std::size_t>(window.Configuration().FindFileIndex("network.yaml"))];
  EXPECT_EQ(network.FindNode("interfaces:eth0:vlans:vlan30"), nullptr);

  save("30");
  // Still one error, the one from the attempt with 31: the matching id raised no new one.
  EXPECT_EQ(prompts.errors.size(), 1);
  EXPECT_FALSE(editList.isVisible());
  EXPECT_EQ(network.GetValue("interfaces:eth0:vlans:vlan30:id"), "30");
  // The tree shows the caption "VLAN 30", while the key in the file is vlan30. Searches in the
  // tree need the first, paths the second.
  EXPECT_EQ(tree->findItems("VLAN 30", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), "VLAN 30");
  EXPECT_EQ(window.Panel().CurrentPath(), "interfaces:eth0:vlans:vlan30");
  // Searched for again because the addition rebuilt the tree, so the item found earlier may no
  // longer exist.
  const auto servicesAfter = tree->findItems(QString::fromUtf8("Службы"), Qt::MatchExactly);
  ASSERT_EQ(servicesAfter.size(), 1);
  EXPECT_TRUE(servicesAfter.front()->isExpanded()) << "the expansion is kept";

  window.BitBtn8Click();  // no answer: No
  ASSERT_EQ(prompts.deleteQuestions.size(), 1);
  // Counts id, ip and mask.
  EXPECT_EQ(prompts.deleteQuestions[0], QString::fromUtf8("Удалить VLAN 30 и его параметры (3)?"))
      << "the caption as the tree shows it";
  InstallScriptHost(nullptr);
}

// The window's own debug log, without a sink of the test's: what scripts,
// the script host and the object commands write reaches Memo1.
class WindowDebugLogTest : public ::testing::Test, protected test::TLoadedWindow {
 protected:
  // The third argument is the settings text. It turns the debug log on, so the window writes into
  // Memo1 by itself.
  WindowDebugLogTest() : TLoadedWindow(kRules, kConfig, "[Interface]\nDebugIsOn=1\n") {}
  // Splits the log into lines so that contains compares a whole line and not a fragment.
  QStringList LogLines() const {
    return window->findChild<QPlainTextEdit*>("Memo1")->toPlainText().split(QLatin1Char('\n'));
  }
};

TEST_F(WindowDebugLogTest, ScriptsAndObjectCommandsWriteIntoTheWindowsLog) {
  ASSERT_TRUE(window->DebugIsOn());
  // A script's own line, and the script host's lines about the run.
  TYAMLFile& config = *window->Configuration().Files().front();
  std::string returned;
  TScriptProcessorParams params;
  params.Executor = TText("Configurator");
  // Runs the script directly on vlan12, without a command of the window. Both the script's own
  // line and the host's line naming the executor must arrive in Memo1.
  TScriptHost::Instance().RunScript(window->Configuration().Rules(), &config, config.FindNode("lans:vlan12"),
                                    "begin WriteDebugLog('from the script'); end.", params, returned, nullptr);
  EXPECT_TRUE(LogLines().contains("from the script")) << LogLines().join('\n').toStdString();
  EXPECT_TRUE(LogLines().contains("Script Executor: Configurator")) << LogLines().join('\n').toStdString();

  // A taken name: the lines of the refusal, and a box for the user.
  const auto found = window->findChild<QTreeWidget*>("TreeView1")->findItems("lans", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  window->findChild<QTreeWidget*>("TreeView1")->setCurrentItem(found.front());
  window->BitBtn7Click();
  window->PopupMenu1()->findChild<QAction*>("addvlan_DOLLAR_INT_BRACKETOPEN_1_DOT__DOT_4094_BRACKETCLOSE_")->trigger();
  ASSERT_TRUE(editList->isVisible());
  editList->NameEdit()->setText("12");
  QTest::mouseClick(editList->findChild<QPushButton*>("btnSaveList"), Qt::LeftButton);
  const QStringList lines = LogLines();
  // The last "Errors:" is taken because the log already holds lines from the script run above. The
  // reason for the refusal is the line right after it, which is why the index is checked first.
  const auto errors = lines.lastIndexOf("Errors:");
  ASSERT_GE(errors, 0) << lines.join('\n').toStdString();
  ASSERT_LT(errors + 1, lines.size());
  EXPECT_EQ(lines[errors + 1], "Parameter already exists");
  EXPECT_EQ(prompts.errors, QStringList{QString::fromUtf8("Объект с таким именем уже существует: vlan12")});
}

TEST_F(WindowDebugLogTest, TheLogSinkGoesWithTheWindow) {
  // The editor goes before the window it was set up with. Destroying the window must also remove
  // its log sink, since Memo1 goes with it.
  editList.reset();
  window.reset();
  // Written after the window is gone: nothing may reach a freed log.
  WriteDebugLog("after the window");
  EXPECT_FALSE(DebugLogEnabled());
}

}  // namespace
}  // namespace zkv::app

namespace zkv::app {
namespace {

// The demo's static routes are list items whose members are not required:
// their "-" deletes a member, and the redraw that follows, like every later
// one, must not meet it again.
TEST_F(ObjectCommandsTest, DeletingAListItemsMemberWithItsRowButton) {
  prompts.folders = {QString::fromStdString(std::string(ZKV_SOURCE_DIR) + "/examples/demo")};
  window->findChild<QAction*>("LoadFilesMnItm")->trigger();
  Select("- destination: 10.30.0.0/16");
  const auto& rows = window->Panel().Rows();
  ASSERT_EQ(rows.size(), 2u);
  // Copied, because rows refers to the panel's own list and the deletion changes that list. The
  // path is needed afterwards to show that the node is gone.
  const std::string via = rows[1].Path;
  ASSERT_NE(rows[1].DeleteButton, nullptr);
  QTest::mouseClick(rows[1].DeleteButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  Settle();
  const TYAMLFile& network = *window->Configuration().Files().front();
  EXPECT_EQ(network.FindNode(via), nullptr);
  ASSERT_EQ(window->Panel().Rows().size(), 1u);
  // Going to the parent and back draws the item afresh from the configuration, so a stale row for
  // the deleted member would show up here.
  Select("Статические маршруты");
  Select("- destination: 10.30.0.0/16");
  EXPECT_EQ(window->Panel().Rows().size(), 1u);
  // rfind with position 0 tests for a prefix. A list item has no key of its own, so its path
  // carries its first member and that member's value in brackets.
  EXPECT_EQ(window->Panel().Rows()[0].Path.rfind("routes:static:destination(", 0), 0u);
}

}  // namespace
}  // namespace zkv::app

namespace zkv::app {
namespace {

// Leaving a node applies its edits first; a check script that deletes the
// node clicked leaves no tree node behind to show, and one that renames a
// parent leaves the node clicked to be found again by its place.
TEST_F(ObjectCommandsTest, AClickedNodeIsFoundAgainAfterTheApplyItAskedFor) {
  struct Case {
    const char* name;
    const char* script;
    const char* shownAfter;  // the panel's path after the click
  };
  // Both scripts run while the edit on vlan12 is applied, after the click on vlan13. In the first
  // case the target is gone and the panel stays on vlan12; in the second only a sibling goes, and
  // vlan13 must be found in the rebuilt tree.
  const Case cases[] = {
      {"the clicked node deleted", "CatDeleteObject('lans:vlan13');", "lans:vlan12"},
      {"another node deleted", "CatDeleteObject('lans:vlan14');", "lans:vlan13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rules = kRules;
    // Hangs the script on the parameter's rule and not on the template in cat_allowadd. The search
    // includes the next line to tell them apart: under the template "ip:" is followed by name,
    // under the rule by cat_type.
    rules.replace(rules.find("      ip:\n        cat_type: ip\n"), std::string("      ip:\n        cat_type: ip\n").size(),
                  "      ip:\n        cat_type: ip\n        cat_oncheck: $SCRIPT(drop)\n");
    rules.replace(rules.find("configurator:\n"), std::string("configurator:\n").size(),
                  std::string("configurator:\n  scripts:\n    drop: begin ") + c.script + " end.\n");
    folder.Write("conf/configurator.yaml", rules);
    // vlan14 is added so that the second case has a node to delete that is neither the edited nor
    // the clicked one.
    folder.Write("conf/network.yaml", std::string(kConfig) + "  vlan14:\n    ip: 10.0.0.14\n");
    prompts.folders = {QString::fromStdString((folder.Path() / "conf").string())};
    prompts.unsavedAnswers = {TUnsavedWorkAnswer::Discard};  // the case before changed the configuration
    window->findChild<QAction*>("LoadFilesMnItm")->trigger();

    Select("vlan12");
    window->findChild<QLineEdit*>("ip")->setText("10.0.0.99");
    // Applying the edit is what sets off the check script, so the deletion happens in the middle
    // of handling the click.
    prompts.pendingAnswers = {TPendingEditsAnswer::Apply};
    Select("vlan13");
    Settle();
    EXPECT_EQ(window->Configuration().Files().front()->GetValue("lans:vlan12:ip"), "10.0.0.99");
    EXPECT_EQ(window->Panel().CurrentPath(), c.shownAfter);
    // The panel must point at the item that is current now. A pointer kept from before the rebuild
    // would differ, or refer to a freed item.
    EXPECT_EQ(window->Panel().ShownTreeNode(), Tree()->currentItem());
    ASSERT_NE(window->findChild<QLineEdit*>("ip"), nullptr);
  }
}

}  // namespace
}  // namespace zkv::app
