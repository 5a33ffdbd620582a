// Undo and redo in the window: every applied change since the load can be
// taken back and made again, down to the bytes a save writes; undoing to the
// loaded state leaves nothing unsaved; a new load starts a new history. And
// what goes with it: the changed nodes and rows in bold until saved, and the
// tree's place kept visible while the engineer works in the panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "../common/temp_folder.h"
#include "app/edit_list_form.h"
#include "app/main_window.h"
#include "app/rename_frame.h"
#include "editor/param_panel.h"
#include "loaded_window.h"
#include "recording_prompts.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;

// A vlan takes a number from 1 to 4094 and is added through a form; its mtu is optional. The tests
// lean on the add entry under lans being the first in the popup menu.
const char* const kRules =
    "network.yaml:\n"
    "  lans:\n"
    "    cat_allowadd:\n"
    "      vlan:\n"
    "        name: vlan$INT(1..4094)\n"
    "        paramname: VLAN\n"
    "        cat_defval: vlan\n"
    "        doonclick: showaddform\n"
    "    vlan$INT(1..4094):\n"
    "      cat_parameters: ip\n"
    "      cat_allowadd:\n"
    "        ip:\n"
    "          name: ip\n"
    "          cat_defval: 10.0.0.1\n"
    "          addasnode: false\n"
    "      ip:\n"
    "        cat_type: ip\n"
    "      mtu:\n"
    "        cat_type: int\n"
    "        cat_required: false\n";

// Comments, odd spacing, quotes and CR LF line ends: a regenerated text would
// lose them, so only the loaded bytes themselves pass.
const char* const kConfig =
    "# lans of the lab\r\n"
    "lans:\r\n"
    "  vlan12:   # the office\r\n"
    "    ip: \"10.0.0.12\"\r\n"
    "  vlan13:\r\n"
    "    ip:    10.0.0.13\r\n"
    "    mtu: 9000\r\n"
    "servers:\r\n"
    "  - host: a\r\n"
    "    port: 1\r\n"
    "  - host: b\r\n"
    "    port: 2\r\n";

// The steps go through the window's own buttons, menus and forms, and the result is read back as
// file text, so a change that the history lost shows up as differing bytes.
class UndoTest : public ::testing::Test, protected test::TLoadedWindow {
 protected:
  UndoTest() : TLoadedWindow(kRules, kConfig) {}

  void Select(const QString& caption) {
    TLoadedWindow::Select(caption);
    // The rows of the node shown before go once the event loop runs.
    Settle();
  }
  // The file is fetched anew on each call, because an undo reads the files again and an object
  // kept from before would be out of date.
  std::string Text() const { return window->Configuration().Files().front()->PreservedText(); }
  QAction* Undo() const { return window->findChild<QAction*>("UndoMnItm"); }
  QAction* Redo() const { return window->findChild<QAction*>("RedoMnItm"); }
  void Settle() {
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions alone, so they are sent by hand. Until then the
    // rows of the node shown before still exist, and since both vlans have a row named "ip",
    // findChild could return the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void ApplyValue(const QString& node, const char* row, const QString& value) {
    // Selecting first makes the row lookup below refer to this node's editors; the row's object
    // name is the parameter's key.
    Select(node);
    auto* edit = window->findChild<QLineEdit*>(row);
    // A failed ASSERT leaves only this helper, not the test that called it. Callers that must stop
    // as well wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(edit, nullptr) << row;
    edit->setText(value);
    QTest::mouseClick(window->findChild<QPushButton*>("BitBtn5"), Qt::LeftButton);
  }
  void AddVlan(const QString& number) {
    Select("lans");
    window->BitBtn7Click();
    // The click before this prepares the menu, so its actions are read only afterwards; value(0)
    // gives null on an empty list instead of failing.
    QAction* item = window->PopupMenu1()->actions().value(0);
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(editList->isVisible());
    // Only the number is typed: "20" becomes the node vlan20.
    editList->NameEdit()->setText(number);
    QTest::mouseClick(editList->findChild<QPushButton*>("btnSaveList"), Qt::LeftButton);
    Settle();
    // A form still open means the input was refused, and the recorded errors then say why.
    ASSERT_FALSE(editList->isVisible()) << prompts.errors.join('\n').toStdString();
  }
  void Delete(const QString& node) {
    Select(node);
    // The confirmation is asked during the click, so its answer has to be queued before it.
    prompts.deleteAnswers = {true};
    window->BitBtn8Click();
  }
  void Rename(const QString& node, const QString& number) {
    Select(node);
    window->BitBtn9Click();
    // The frame is looked for only after the click that opens it. As with adding, the number alone
    // is entered: "14" turns vlan12 into vlan14.
    ASSERT_NE(window->RenameFrame(), nullptr);
    window->RenameFrame()->NameEdit()->setText(number);
    QTest::mouseClick(window->RenameFrame()->OkBtn(), Qt::LeftButton);
    Settle();
  }

};

TEST_F(UndoTest, UndoGivesBackTheLoadedBytesAndRedoTheEditedOnes) {
  EXPECT_EQ(Undo()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
  EXPECT_EQ(Redo()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
  const std::string loaded = Text();
  // Checked before any edit, so that equality with the loaded text later on also means the
  // comments, spacing and CR LF ends of kConfig.
  ASSERT_EQ(loaded, kConfig);
  EXPECT_FALSE(Undo()->isEnabled()) << "nothing done yet";
  EXPECT_FALSE(Redo()->isEnabled());

  // Four kinds of change, one step each: a value, an added node, a deleted node and a renamed one.
  // Both loops below therefore run four times, after which their action must be disabled.
  ApplyValue("vlan12", "ip", "10.0.0.99");
  ASSERT_NO_FATAL_FAILURE(AddVlan("20"));
  Delete("vlan13");
  ASSERT_NO_FATAL_FAILURE(Rename("vlan12", "14"));
  const std::string edited = Text();
  ASSERT_NE(edited.find("vlan14"), std::string::npos) << edited;
  ASSERT_NE(edited.find("vlan20"), std::string::npos) << edited;
  ASSERT_EQ(edited.find("vlan13"), std::string::npos) << edited;
  ASSERT_NE(edited.find("10.0.0.99"), std::string::npos) << edited;
  EXPECT_TRUE(Undo()->isEnabled());
  EXPECT_TRUE(window->findChild<QPushButton*>("UndoBtn")->isEnabled());
  EXPECT_TRUE(window->HasUnsavedWork());

  for (int step = 0; step < 4; ++step) {
    ASSERT_TRUE(Undo()->isEnabled()) << step;
    Undo()->trigger();
    // The panel shows a node of the files read anew: its rows must work.
    ASSERT_NE(Tree()->currentItem(), nullptr) << step;
    // The tree items are replaced along with the files, so a panel still bound to an item from
    // before the undo would write to a node that is gone.
    EXPECT_EQ(window->Panel().ShownTreeNode(), Tree()->currentItem()) << step;
  }
  EXPECT_EQ(Text(), loaded) << "exactly the bytes loaded";
  EXPECT_FALSE(Undo()->isEnabled());
  EXPECT_FALSE(window->HasUnsavedWork()) << "back where it was loaded: nothing to lose";
  EXPECT_FALSE(Tree()->findItems("vlan13", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());

  for (int step = 0; step < 4; ++step) {
    ASSERT_TRUE(Redo()->isEnabled()) << step;
    // Undo went through the menu action; redo goes through the button, so both ways in are
    // exercised.
    window->findChild<QPushButton*>("RedoBtn")->click();
  }
  EXPECT_EQ(Text(), edited);
  EXPECT_FALSE(Redo()->isEnabled());
  EXPECT_TRUE(window->HasUnsavedWork());
  EXPECT_FALSE(Tree()->findItems("vlan20", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

TEST_F(UndoTest, ANewChangeDropsTheRedoStepsAndANewLoadTheHistory) {
  ApplyValue("vlan12", "ip", "10.0.0.99");
  ApplyValue("vlan12", "ip", "10.0.0.98");
  Undo()->trigger();
  // The history holds 99 and 98 for vlan12, and one undo leaves 99. Setting 77 on vlan13 then
  // takes the place of the 98 step, so two undos, 77 and 99, reach the loaded text.
  EXPECT_EQ(window->Configuration().Files().front()->GetValue("lans:vlan12:ip"), "10.0.0.99");
  EXPECT_TRUE(Redo()->isEnabled());
  ApplyValue("vlan13", "ip", "10.0.0.77");
  EXPECT_FALSE(Redo()->isEnabled()) << "a new change ends the redo branch";
  Undo()->trigger();
  Undo()->trigger();
  EXPECT_EQ(Text(), kConfig);

  ApplyValue("vlan12", "ip", "10.0.0.99");
  // The applied value counts as unsaved work, so the load asks first; without this answer it would
  // not go through and the history would stay.
  prompts.unsavedAnswers = {TUnsavedWorkAnswer::Discard};
  Load();
  EXPECT_FALSE(Undo()->isEnabled()) << "the history belongs to the configuration loaded before";
  EXPECT_FALSE(Redo()->isEnabled());
}

TEST_F(UndoTest, AValueAppliedAsItWasIsNoStep) {
  // 9000 is the value already loaded, so applying it must neither add a step nor mark the
  // configuration as changed.
  ApplyValue("vlan13", "mtu", "9000");
  EXPECT_FALSE(Undo()->isEnabled());
  EXPECT_FALSE(window->HasUnsavedWork());
}

TEST_F(UndoTest, UnappliedEditsAreAskedAboutFirst) {
  ApplyValue("vlan12", "ip", "10.0.0.99");
  window->findChild<QLineEdit*>("ip")->setText("10.0.0.55");  // typed, not applied
  Undo()->trigger();  // no answer queued: the engineer stays
  EXPECT_EQ(prompts.pendingQuestions.size(), 1);
  EXPECT_EQ(window->Configuration().Files().front()->GetValue("lans:vlan12:ip"), "10.0.0.99");
  // Discard drops the typed 55 and the same undo goes on to take back the applied 99, so a single
  // trigger reaches the loaded text.
  prompts.pendingAnswers = {TPendingEditsAnswer::Discard};
  Undo()->trigger();
  EXPECT_EQ(Text(), kConfig);
}

// "Apply" in the question before a send is the tick button's step: undone as one.
TEST_F(UndoTest, EditsAppliedWhenAskedBeforeASendAreOneStep) {
  Select("vlan12");
  window->findChild<QLineEdit*>("ip")->setText("10.0.0.66");  // typed, not applied
  prompts.pendingAnswers = {TPendingEditsAnswer::Apply};
  window->savebtnClick();
  ASSERT_EQ(prompts.pendingQuestions.size(), 1);
  ASSERT_EQ(window->Configuration().Files().front()->GetValue("lans:vlan12:ip"), "10.0.0.66");
  ASSERT_TRUE(Undo()->isEnabled());
  // One undo has to be enough: had the applied edit been recorded in two steps, or in none, the
  // text would still differ from the loaded one.
  Undo()->trigger();
  EXPECT_EQ(Text(), kConfig);
}

using ModifiedMarksTest = UndoTest;

TEST_F(ModifiedMarksTest, ChangedNodesAndRowsAreBoldUntilSaved) {
  const auto bold = [this](const QString& caption) {
    // A caption found nowhere or more than once counts as not bold, so a true answer also proves
    // that the node is there exactly once.
    const auto found = Tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 && found.front()->font(0).bold();
  };
  const auto rowBold = [this](const std::string& path) {
    // The rows are those of the node now in the panel, so that node must be shown first. A path
    // without a labelled row fails the test rather than passing for a plain one.
    for (const editor::TParamRow& row : window->Panel().Rows()) {
      if (row.Path != path || row.Label == nullptr) continue;
      // Bold text is wider: the label grows with it rather than cutting it.
      EXPECT_GE(row.Label->width(), row.Label->fontMetrics().horizontalAdvance(row.Label->text())) << path;
      return row.Label->font().bold();
    }
    ADD_FAILURE() << "no row " << path;
    return false;
  };
  EXPECT_FALSE(bold("lans"));
  ApplyValue("vlan13", "ip", "10.0.0.77");
  ASSERT_EQ(window->Configuration().Files().front()->GetValue("lans:vlan13:ip"), "10.0.0.77");
  EXPECT_TRUE(bold("vlan13"));
  // The mark climbs to the ancestors but does not spread to siblings: vlan13 makes lans bold and
  // leaves vlan12 plain.
  EXPECT_TRUE(bold("lans")) << "a change below it";
  EXPECT_FALSE(bold("vlan12"));
  EXPECT_FALSE(bold("servers")) << "its items are read with new ids, and still nothing changed there";
  EXPECT_TRUE(rowBold("lans:vlan13:ip"));
  EXPECT_FALSE(rowBold("lans:vlan13:mtu"));

  Delete("vlan12");
  EXPECT_TRUE(bold("lans")) << "a node deleted below it";
  // The first undo brings vlan12 back and the second restores the ip of vlan13; only after both
  // does lans have nothing changed below it.
  Undo()->trigger();
  Undo()->trigger();
  for (const char* caption : {"lans", "vlan12", "vlan13"}) EXPECT_FALSE(bold(caption)) << caption << ": undone";

  // This redoes the ip value alone, the older of the two steps, so vlan12 is still there.
  Redo()->trigger();
  EXPECT_TRUE(bold("vlan13"));
  EXPECT_TRUE(rowBold("lans:vlan13:ip")) << "the panel shows the node redone";
}

TEST_F(ModifiedMarksTest, TheSelectionStaysVisibleAndAClickOnTheShownNodeKeepsTheFocus) {
  QPalette palette = Tree()->palette();
  // With equal colours in both groups, the selected row looks the same when Qt paints it as
  // inactive.
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight), palette.color(QPalette::Active, QPalette::Highlight));
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::HighlightedText),
            palette.color(QPalette::Active, QPalette::HighlightedText));

  window->show();
  // QApplication::focusWidget() reports a widget only while the application has an active window.
  QApplication::setActiveWindow(window.get());
  Select("vlan13");
  auto* mtu = window->findChild<QLineEdit*>("mtu");
  ASSERT_NE(mtu, nullptr);
  mtu->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), mtu);
  const QRect shown = Tree()->visualItemRect(Tree()->currentItem());
  // Item views take mouse events on their viewport, and visualItemRect() is given in its
  // coordinates.
  QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, shown.center());
  QCoreApplication::processEvents();
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  // Compared by object name and not by pointer, so an editor rebuilt under the same name would
  // pass too.
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "mtu") << "the editor it was in";
  EXPECT_EQ(Tree()->currentItem()->text(0), "vlan13");
}

}  // namespace
}  // namespace zkv::app
