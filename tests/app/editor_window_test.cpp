// The editor inside the window: the panel follows the tree, unapplied edits
// are never dropped without asking, and the demo configuration is walked,
// edited, applied and saved end to end.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/save_conf_form.h"
#include "editor/block_edit_frame.h"
#include "editor/config_tree.h"
#include "editor/param_panel.h"
#include "../protocol/protocol_test_util.h"
#include "demo_window.h"
#include "recording_prompts.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;

class EditorWindowTest : public ::testing::Test, protected test::TDemoWindow {
 protected:
  EditorWindowTest() {
    tree = Find<QTreeWidget>("TreeView1");
    tree->expandAll();
  }

  QLineEdit* Edit(const char* name) const {
    return Find<QScrollArea>("ScrollBox1")->widget()->findChild<QLineEdit*>(QString::fromUtf8(name));
  }
  QTreeWidgetItem* Node(const std::string& path) const {
    const editor::TCatTreeMap* entry = window->Tree().FindMapByPath(path);
    return entry != nullptr ? entry->TreeNode : nullptr;
  }
  // A click with the mouse on a node of the tree.
  void Click(QTreeWidgetItem* item) {
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCoreApplication::processEvents();
  }

  QTreeWidget* tree = nullptr;
};

TEST_F(EditorWindowTest, UnappliedEditsAreDroppedOnlyAfterAsking) {
  QTreeWidgetItem* eth0 = Node("interfaces:eth0");
  QTreeWidgetItem* eth1 = Node("interfaces:eth1");
  Click(eth0);
  ASSERT_EQ(window->ShownPath(), "interfaces:eth0");
  Edit("mtu")->setText("1400");

  // Stay: on another node, on the node shown, loading, closing.
  Click(eth1);
  EXPECT_EQ(tree->currentItem(), eth0);
  EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{eth0});
  Click(eth0);
  Find<QAction>("ConfigCloseMnItm")->trigger();
  prompts.folders = {QString::fromStdString((root / "demo").string())};
  Find<QAction>("LoadFilesMnItm")->trigger();
  EXPECT_FALSE(window->close());
  EXPECT_EQ(prompts.pendingQuestions.size(), 5);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Configuration().Files().size(), 3u);
  EXPECT_EQ(window->ShownPath(), "interfaces:eth0");
  EXPECT_EQ(tree->currentItem(), Node("interfaces:eth0"));
  EXPECT_EQ(Edit("mtu")->text(), "1400");
  // The Russian question unless a language file says otherwise.
  EXPECT_TRUE(prompts.pendingQuestions.front().startsWith(QString::fromUtf8("Изменённые параметры не применены")));

  // Discard: the other node is shown, the model never had the edit.
  prompts.pendingAnswers = {TPendingEditsAnswer::Discard};
  Click(Node("interfaces:eth1"));
  EXPECT_EQ(window->ShownPath(), "interfaces:eth1");
  EXPECT_EQ(window->Configuration().Files()[0]->GetValue("interfaces:eth0:mtu"), "1500");

  // Apply: applied, then the other node is shown.
  Edit("mtu")->setText("9100");
  prompts.pendingAnswers = {TPendingEditsAnswer::Apply};
  Click(Node("interfaces:eth0"));
  EXPECT_EQ(window->ShownPath(), "interfaces:eth0");
  EXPECT_EQ(window->Configuration().Files()[0]->GetValue("interfaces:eth1:mtu"), "9100");

  // Apply that fails validation: the user stays with the text, marked.
  Edit("mtu")->setText("5");
  prompts.pendingAnswers = {TPendingEditsAnswer::Apply};
  Click(Node("interfaces:eth1"));
  EXPECT_EQ(window->ShownPath(), "interfaces:eth0");
  EXPECT_EQ(Edit("mtu")->text(), "5");
  EXPECT_EQ(prompts.errorTitles, QStringList{"Validation error"});
  EXPECT_EQ(window->Configuration().Files()[0]->GetValue("interfaces:eth0:mtu"), "1500");

  // Nothing pending: nothing asked.
  Edit("mtu")->setText("1500");
  const auto asked = prompts.pendingQuestions.size();
  Click(Node("interfaces:eth1"));
  EXPECT_EQ(prompts.pendingQuestions.size(), asked);
  EXPECT_EQ(window->ShownPath(), "interfaces:eth1");
}

// Saving writes the model, so the panel's unapplied texts are settled first:
// staying saves nothing, discarding shows the model's value again, applying
// saves the typed one.
TEST_F(EditorWindowTest, SavingSettlesUnappliedEditsFirst) {
  TSaveConfForm form(window->Configuration(), window->Prompts(), window.get());
  window->SetDialogs(nullptr, &form);
  int opened = 0;
  // Each time the dialog comes up it is cancelled: only whether it came matters.
  auto cancelWhenOpen = [&] {
    QTimer::singleShot(0, &form, [&] {
      if (!form.isVisible()) return;
      ++opened;
      form.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    });
  };
  Click(Node("interfaces:eth0"));
  Edit("mtu")->setText("1400");

  cancelWhenOpen();
  Find<QAction>("ConfigSaveFilesMnItm")->trigger();  // no answer: stay
  QCoreApplication::processEvents();
  EXPECT_EQ(prompts.pendingQuestions.size(), 1);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(Edit("mtu")->text(), "1400");

  prompts.pendingAnswers = {TPendingEditsAnswer::Discard};
  cancelWhenOpen();
  Find<QAction>("ConfigSaveFilesMnItm")->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Edit("mtu")->text(), "1500") << "the row shows what is saved";
  EXPECT_FALSE(window->Panel().HasPendingEdits());

  Edit("mtu")->setText("1400");
  prompts.pendingAnswers = {TPendingEditsAnswer::Apply};
  cancelWhenOpen();
  Find<QAction>("ConfigSaveFilesMnItm")->trigger();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(window->Configuration().Files()[0]->GetValue("interfaces:eth0:mtu"), "1400");

  // Save and Apply asks the same way; staying sends nothing.
  Edit("mtu")->setText("1300");
  window->savebtnClick();
  EXPECT_EQ(prompts.pendingQuestions.size(), 4);
  EXPECT_EQ(window->Configuration().Files()[0]->GetValue("interfaces:eth0:mtu"), "1400");
}

TEST_F(EditorWindowTest, TheQuestionSpeaksTheChosenLanguage) {
  fs::create_directories(root / "app" / "lang");
  fs::copy_file(fs::path(ZKV_SOURCE_DIR) / "lang/English.lng", root / "app" / "lang" / "English.lng");
  window.reset();
  window = std::make_unique<Tfmain>(test::TestWindowSettings(root / "app", {}, prompts));
  window->ApplyLanguageFile("English");
  prompts.folders = {QString::fromStdString((root / "demo").string())};
  Find<QAction>("LoadFilesMnItm")->trigger();
  tree = Find<QTreeWidget>("TreeView1");
  tree->setCurrentItem(Node("interfaces:eth0"));
  Edit("mtu")->setText("1400");
  Find<QAction>("ConfigCloseMnItm")->trigger();
  ASSERT_EQ(prompts.pendingQuestions.size(), 1);
  EXPECT_TRUE(prompts.pendingQuestions[0].startsWith("The changed parameters have not been applied"));
}

TEST_F(EditorWindowTest, TheDemoIsWalkedEditedAppliedAndSavedAsFiles) {
  // Every node of the tree shows its own path and its rows; none asks.
  int withRows = 0;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    Click(item);
    const editor::TCatTreeMap* entry = window->Tree().FindMapByTreeNode(item);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(window->ShownPath(), entry->Path.str());
    // The file's own node is named by the file.
    EXPECT_EQ(Find<QLabel>("Label2")->text().toStdString(), entry->Path.empty() ? entry->FileName : entry->Path.str());
    EXPECT_EQ(window->Panel().ShownParamPaths().size(), window->Panel().Rows().size());
    withRows += window->Panel().Rows().empty() ? 0 : 1;
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
  EXPECT_GT(withRows, 10);
  EXPECT_TRUE(prompts.pendingQuestions.isEmpty());
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();

  Click(Node("interfaces:eth0"));
  QLineEdit* mtu = Edit("mtu");
  mtu->setFocus();
  mtu->selectAll();
  QTest::keyClicks(mtu, "1400");
  EXPECT_TRUE(Find<QPushButton>("BitBtn5")->isEnabled());
  QTest::mouseClick(Find<QPushButton>("BitBtn5"), Qt::LeftButton);
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
  EXPECT_FALSE(Find<QPushButton>("BitBtn5")->isEnabled());

  // Saved through the save dialog as YAML files.
  TSaveConfForm form(window->Configuration(), window->Prompts(), window.get());
  window->SetDialogs(nullptr, &form);
  const fs::path target = root / "saved";
  fs::create_directories(target);
  QTimer::singleShot(0, &form, [&] {
    form.findChild<QRadioButton*>(QStringLiteral("rbAsFiles"))->click();
    form.findChild<QLineEdit*>(QStringLiteral("PathEdit"))->setText(QString::fromStdString(target.string()));
    form.findChild<QPushButton*>(QStringLiteral("OKbtn"))->click();
  });
  Find<QAction>("ConfigSaveFilesMnItm")->trigger();
  EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();

  // The files as their author wrote them, with the one changed line.
  for (const char* name : {"network.yaml", "services.yaml", "system.yaml"}) {
    std::string expected = test::ReadFile(root / "demo" / name);
    if (std::string(name) == "network.yaml") {
      // eth0's, the only mtu of 1500.
      const std::string from = "    gateway: 192.168.10.1\n    mtu: 1500\n";
      const std::size_t at = expected.find(from);
      ASSERT_NE(at, std::string::npos) << expected;
      ASSERT_EQ(expected.find(from, at + 1), std::string::npos);
      expected.replace(at + from.size() - 5, 4, "1400");
    }
    EXPECT_EQ(test::ReadFile(target / name), expected) << name;
  }
}

// A block value is edited line by line in its own frame and written back as
// the same block: the one-line editor is read-only and nothing is flattened.
TEST_F(EditorWindowTest, ABlockValueIsEditedInItsFrameAndSavedAsABlock) {
  tree->setCurrentItem(Node("system"));
  QLineEdit* line = Edit("description");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isReadOnly());
  auto* open = Find<QScrollArea>("ScrollBox1")->widget()->findChild<QPushButton*>(QStringLiteral("BTN_O_description"));
  ASSERT_NE(open, nullptr);
  open->click();
  auto* frame = window->findChild<editor::TBlockEditFrm*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->BlockMemo()->toPlainText().toStdString(),
            "Feeder protection cabinet 7.\nCommissioned in spring; see the site log for changes.");
  frame->BlockMemo()->setPlainText(QStringLiteral("Feeder protection cabinet 8.\nCommissioned in spring; see the site log for changes."));
  frame->OkBtn()->click();
  Find<QPushButton>("BitBtn5")->click();
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();

  TYAMLFile* system = nullptr;
  for (const auto& file : window->Configuration().Files()) {
    if (file->FileName() == "system.yaml") system = file.get();
  }
  ASSERT_NE(system, nullptr);
  std::string expected = test::ReadFile(root / "demo" / "system.yaml");
  const std::size_t at = expected.find("cabinet 7.\n");
  ASSERT_NE(at, std::string::npos);
  expected.replace(at + 8, 1, "8");
  EXPECT_EQ(system->PreservedText(), expected);
}

}  // namespace
}  // namespace zkv::app
