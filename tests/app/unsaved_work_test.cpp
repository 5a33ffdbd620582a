// Work the window must not drop without asking: applied changes that were
// neither sent nor saved, at Exit, at a load and at a close; the caption
// names what is loaded; the questions are worded for where they are asked,
// and Qt's own texts speak the window's language. Nothing here sends a
// datagram: the window listens on a free port, and the one discovery
// starts from an address that cannot be sent from.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/save_conf_form.h"
#include "editor/config_tree.h"
#include "protocol/package_writer.h"
#include "../protocol/protocol_test_util.h"
#include "demo_window.h"
#include "recording_prompts.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;

// Public: the cases below reach the fixture through a reference.
class UnsavedWorkTest : public ::testing::Test {
 public:
  UnsavedWorkTest() {
    fs::create_directories(root / "app");
    // Two copies of the same demo, so a test can replace one loaded configuration by another and
    // tell them apart by folder. The files must exist before a test loads them.
    for (const char* copy : {"demo", "other"}) test::CopyDemo(root / copy, true);
    Open();
  }
  ~UnsavedWorkTest() override {
    // The dialog goes first because it was built over the window's configuration and prompts.
    saveForm.reset();
    window.reset();
  }

  void Open() {
    // Both are reset before the new window is made: assigning over the old pointer would build the
    // new window while the old one was still alive. The prompts are not renewed, so recorded
    // questions and queued answers outlive an Open().
    saveForm.reset();
    window.reset();
    window = std::make_unique<Tfmain>(test::TestWindowSettings(root / "app", root, prompts));
    saveForm = std::make_unique<TSaveConfForm>(window->Configuration(), window->Prompts(), window.get());
    window->SetDialogs(nullptr, saveForm.get());
    window->show();
  }

  void ForgetQuestions() {
    prompts.pendingQuestions.clear();
    prompts.unsavedQuestions.clear();
    prompts.sendCaptions.clear();
    // A Stay queued for a case in which no question came would otherwise answer the first question
    // of the next case.
    prompts.unsavedAnswers.clear();
  }
  template <typename T>
  T* Find(const char* name) const {
    // Gives null when the window has no such child. The save dialog's widgets are looked up
    // through saveForm instead.
    return window->findChild<T*>(QString::fromUtf8(name));
  }
  QString FolderText(const char* name) const { return QString::fromStdString((root / name).string()); }
  void LoadFolder(const char* name) {
    // The folder prompt is answered from this queue during the trigger, so it is filled first.
    prompts.folders = {FolderText(name)};
    Find<QAction>("LoadFilesMnItm")->trigger();
  }
  void ShowNode(const std::string& path) {
    const editor::TCatTreeMap* entry = window->Tree().FindMapByPath(path);
    ASSERT_NE(entry, nullptr) << path;
    // Making the item current is what an engineer's click does, so with unapplied edits it can
    // raise a question and the panel may stay on the old node.
    Find<QTreeWidget>("TreeView1")->setCurrentItem(entry->TreeNode);
  }
  QLineEdit* Edit(const char* name) const {
    // The search is limited to the panel's scroll area, so a field of the same name elsewhere in
    // the window is not picked up.
    return Find<QScrollArea>("ScrollBox1")->widget()->findChild<QLineEdit*>(QString::fromUtf8(name));
  }
  // eth0's MTU typed and applied: the model holds a change.
  void ApplyEdit(const char* mtu = "1400") {
    ShowNode("interfaces:eth0");
    ASSERT_NE(Edit("mtu"), nullptr);
    Edit("mtu")->setText(QString::fromUtf8(mtu));
    Find<QPushButton>("BitBtn5")->click();
    // Reads the model and not the editor: the typed text alone would not show that it was applied.
    ASSERT_EQ(window->Configuration().Files()[0]->GetValue("interfaces:eth0:mtu"), mtu);
  }
  // Needs a loaded configuration, as the first file is indexed without a check.
  std::string Mtu() const { return window->Configuration().Files()[0]->GetValue("interfaces:eth0:mtu").str(); }
  // The save dialog, answered once it is open: YAML files into `target`.
  void AnswerSaveDialog(const fs::path& target, bool ok) {
    // Call this before the action that opens the dialog: the zero timer waits for the next event
    // loop to run, which is when the dialog is up. The path is captured by value because the
    // lambda runs after this function has returned, and with the form as context it is dropped if
    // the form is destroyed first.
    QTimer::singleShot(0, saveForm.get(), [this, target, ok] {
      saveForm->findChild<QRadioButton*>("rbAsFiles")->setChecked(true);
      saveForm->findChild<QLineEdit*>("PathEdit")->setText(QString::fromStdString(target.string()));
      saveForm->findChild<QPushButton*>(ok ? "OKbtn" : "CancelBtn")->click();
    });
  }

  // Members are destroyed in reverse order, so the folder outlasts the window and the prompts
  // outlast the window that was given them. root is initialised from folder and must stay below
  // it.
  zkv::test::TTempFolder folder;
  const fs::path root = folder.Path();
  test::TRecordingPrompts prompts;
  std::unique_ptr<Tfmain> window;
  std::unique_ptr<TSaveConfForm> saveForm;
};

TEST_F(UnsavedWorkTest, ExitAsksOnlyWhenTheConfigurationChangedSinceItWasLoaded) {
  // Each case changes a new window in its own way; `asked` then decides three things at once: the
  // question at Exit, the mark in the caption and whether the window stays open.
  struct Case {
    const char* name;
    std::function<void(UnsavedWorkTest&)> change;
    bool asked;
  };
  const Case cases[] = {
      {"nothing loaded", [](UnsavedWorkTest&) {}, false},
      {"loaded, nothing changed", [](UnsavedWorkTest& t) { t.LoadFolder("demo"); }, false},
      {"a node shown and applied without a change",
       [](UnsavedWorkTest& t) {
         t.LoadFolder("demo");
         t.ShowNode("interfaces:eth0");
         // Applying rows that nobody edited must not count as a change.
         t.Find<QPushButton>("BitBtn5")->click();
       },
       false},
      {"a value applied",
       [](UnsavedWorkTest& t) {
         t.LoadFolder("demo");
         t.ApplyEdit();
       },
       true},
      {"an object deleted",
       [](UnsavedWorkTest& t) {
         t.LoadFolder("demo");
         t.ShowNode("interfaces:eth1");
         t.prompts.deleteAnswers = {true};
         t.window->BitBtn8Click();
       },
       true},
      {"a value applied, then saved",
       [](UnsavedWorkTest& t) {
         t.LoadFolder("demo");
         t.ApplyEdit();
         fs::create_directories(t.root / "saved");
         // Queued ahead of the trigger, which does not return until the dialog has been answered.
         t.AnswerSaveDialog(t.root / "saved", true);
         t.Find<QAction>("ConfigSaveFilesMnItm")->trigger();
       },
       false},
      {"a value applied, then the configuration closed after a Discard",
       [](UnsavedWorkTest& t) {
         t.LoadFolder("demo");
         t.ApplyEdit();
         t.prompts.unsavedAnswers = {TUnsavedWorkAnswer::Discard};
         t.Find<QAction>("ConfigCloseMnItm")->trigger();
         // Closing the changed configuration asks a question of its own; it is dropped here so
         // that the count below holds only the one from Exit.
         t.prompts.unsavedQuestions.clear();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    ForgetQuestions();
    c.change(*this);
    ASSERT_TRUE(prompts.unsavedQuestions.isEmpty());
    // Queued for the cases that expect no question as well, so one asked by mistake is answered
    // and then caught by the count.
    prompts.unsavedAnswers = {TUnsavedWorkAnswer::Stay};
    const QString caption = window->windowTitle();
    EXPECT_EQ(caption.endsWith(QStringLiteral(" *")), c.asked) << caption.toStdString();
    Find<QPushButton>("clsbtn")->click();
    EXPECT_EQ(prompts.unsavedQuestions.size(), c.asked ? 1 : 0);
    EXPECT_EQ(window->isVisible(), c.asked) << "Stay keeps the window; without a question it closes";
    if (c.asked) {
      EXPECT_EQ(window->windowTitle(), caption) << "the caption still names what is loaded";
      // Staying has to leave the window working, so the receiver must not have been stopped before
      // the answer was known.
      EXPECT_FALSE(window->ReceiverStopped());
    }
  }
}

TEST_F(UnsavedWorkTest, TheExitQuestionSavesDiscardsOrStays) {
  LoadFolder("demo");
  ApplyEdit();
  const QString caption = window->windowTitle();
  EXPECT_EQ(caption, QStringLiteral("ZKV Configurator: ") + FolderText("demo") + QStringLiteral(" *"));

  // Stay, then Save with the dialog cancelled: the window stays as it was.
  prompts.unsavedAnswers = {TUnsavedWorkAnswer::Stay, TUnsavedWorkAnswer::Save};
  // Answers are taken in order: this click gets Stay, the next one Save. A cancelled save dialog
  // has to count as staying, or the changes would be lost.
  Find<QPushButton>("clsbtn")->click();
  AnswerSaveDialog(root / "saved", false);
  Find<QPushButton>("clsbtn")->click();
  ASSERT_EQ(prompts.unsavedQuestions.size(), 2);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), caption);
  EXPECT_EQ(Mtu(), "1400");
  EXPECT_EQ(prompts.unsavedQuestions.front(),
            QString::fromUtf8("Изменения конфигурации не отправлены на устройство и не сохранены. Отправить "
                              "конфигурацию на устройство, сохранить её, отбросить изменения или вернуться к "
                              "редактированию?"));
  // A folder has no device to send to.
  EXPECT_EQ(prompts.sendCaptions, (QStringList{QString(), QString()}));

  // Save: the dialog writes the files, then the window closes.
  fs::create_directories(root / "saved");
  // The folder is created just before this, as the dialog is now confirmed and has to write into
  // it.
  prompts.unsavedAnswers = {TUnsavedWorkAnswer::Save};
  AnswerSaveDialog(root / "saved", true);
  Find<QPushButton>("clsbtn")->click();
  EXPECT_FALSE(window->isVisible());
  // The written file is checked as well, since a closed window alone would not prove that the
  // change was saved.
  EXPECT_NE(test::ReadFile(root / "saved" / "network.yaml").find("mtu: 1400"), std::string::npos);

  // Discard: closes at once, nothing written.
  Open();
  LoadFolder("demo");
  // A value other than the 1400 saved above, so finding it in the demo folder could only come from
  // this discarded edit.
  ApplyEdit("1300");
  prompts.unsavedAnswers = {TUnsavedWorkAnswer::Discard};
  Find<QPushButton>("clsbtn")->click();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(test::ReadFile(root / "demo" / "network.yaml").find("mtu: 1300"), std::string::npos);
}

TEST_F(UnsavedWorkTest, ALoadOrCloseAsksBeforeDroppingChangesAndTheCaptionNamesWhatIsLoaded) {
  const fs::path project = root / "other.quilm";
  {
    // The project file is made straight from the other copy, without the window. Both calls give a
    // false value on success, hence ASSERT_FALSE. The block ends the set before the window opens
    // the file.
    TConfigurationSet set;
    zkv::test::TRecordingView quiet;
    ASSERT_FALSE(set.LoadFolder(root / "other", quiet));
    ASSERT_FALSE(SaveProject(set, project.string()));
  }
  const QString demoCaption = QStringLiteral("ZKV Configurator: ") + FolderText("demo");
  struct Case {
    const char* name;
    // Run up to three times in each case: answered with Stay, answered with Discard, and once more
    // on what was then loaded.
    std::function<void(UnsavedWorkTest&)> replace;
    QString caption;  // once replaced
  };
  const Case cases[] = {
      {"folder", [](UnsavedWorkTest& t) { t.LoadFolder("other"); },
       QStringLiteral("ZKV Configurator: ") + FolderText("other")},
      {"project",
       [&project](UnsavedWorkTest& t) {
         t.prompts.openFiles = {QString::fromStdString(project.string())};
         t.Find<QAction>("LoadFileMnItm")->trigger();
       },
       QStringLiteral("ZKV Configurator: ") + QString::fromStdString(project.string())},
      {"close", [](UnsavedWorkTest& t) { t.Find<QAction>("ConfigCloseMnItm")->trigger(); },
       QStringLiteral("ZKV Configurator")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    ForgetQuestions();
    LoadFolder("demo");
    ApplyEdit();

    prompts.unsavedAnswers = {TUnsavedWorkAnswer::Stay};
    // The first attempt must leave everything as it was: one question, the MTU still 1400 and the
    // caption still marked.
    c.replace(*this);
    EXPECT_EQ(prompts.unsavedQuestions.size(), 1);
    EXPECT_EQ(Mtu(), "1400") << "the changed configuration stays";
    EXPECT_EQ(window->windowTitle(), demoCaption + QStringLiteral(" *"));

    prompts.unsavedAnswers = {TUnsavedWorkAnswer::Discard};
    // The same action again, now with Discard: the count goes from one to two and the caption
    // changes to the new source, without the mark.
    c.replace(*this);
    EXPECT_EQ(prompts.unsavedQuestions.size(), 2);
    EXPECT_EQ(window->windowTitle(), c.caption);
    // After a close there is no file, so Mtu() would have nothing to index and there is nothing to
    // load over.
    if (!window->Configuration().Files().empty()) {
      // 1500 is the demo's own value, so the applied 1400 did not survive into the new
      // configuration.
      EXPECT_EQ(Mtu(), "1500");
      // What was just loaded has no changes: the next load does not ask.
      c.replace(*this);
      EXPECT_EQ(prompts.unsavedQuestions.size(), 2);
    }
  }
}

TEST_F(UnsavedWorkTest, ThePendingEditsQuestionIsWordedForWhereItIsAsked) {
  const char* const node =
      "Изменённые параметры не применены. Применить их, отменить изменения или остаться на этом узле?";
  const char* const save =
      "Изменённые параметры не применены. Применить их перед сохранением, отменить изменения или вернуться к "
      "редактированию?";
  const char* const exit =
      "Изменённые параметры не применены. Применить их перед выходом, отменить изменения или вернуться к "
      "редактированию?";
  const char* const leave =
      "Изменённые параметры не применены. Применить их, отменить изменения или вернуться к редактированию?";
  struct Case {
    const char* name;
    std::function<void(UnsavedWorkTest&)> act;
    const char* question;
  };
  const Case cases[] = {
      {"another node", [](UnsavedWorkTest& t) { t.ShowNode("interfaces:eth1"); }, node},
      {"save", [](UnsavedWorkTest& t) { t.Find<QAction>("ConfigSaveFilesMnItm")->trigger(); }, save},
      {"exit", [](UnsavedWorkTest& t) { t.Find<QPushButton>("clsbtn")->click(); }, exit},
      {"close", [](UnsavedWorkTest& t) { t.Find<QAction>("ConfigCloseMnItm")->trigger(); }, leave},
      {"folder load", [](UnsavedWorkTest& t) { t.LoadFolder("other"); }, leave},
  };
  LoadFolder("demo");
  ShowNode("interfaces:eth0");
  // Typed once and never applied, for all five cases. No answer is queued, which counts as
  // staying, so every case finds the same edit still pending on eth0.
  Edit("mtu")->setText("1400");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(*this);
    ASSERT_FALSE(prompts.pendingQuestions.isEmpty());
    // The questions pile up over the cases, so the last one belongs to this case.
    EXPECT_EQ(prompts.pendingQuestions.back(), QString::fromUtf8(c.question));
    EXPECT_EQ(window->ShownPath(), "interfaces:eth0") << "stayed";
  }

  // The English file words them alike.
  fs::create_directories(root / "app" / "lang");
  // The file has to be in place before the language is applied below, which names it without its
  // extension.
  fs::copy_file(fs::path(ZKV_SOURCE_DIR) / "lang/English.lng", root / "app" / "lang" / "English.lng");
  Open();
  window->ApplyLanguageFile("English");
  LoadFolder("demo");
  ShowNode("interfaces:eth0");
  Edit("mtu")->setText("1400");
  Find<QPushButton>("clsbtn")->click();
  EXPECT_EQ(prompts.pendingQuestions.back(),
            QStringLiteral("The changed parameters have not been applied. Apply them before leaving, discard the "
                           "changes or go back to editing?"));
}

TEST_F(UnsavedWorkTest, AFailedDiscoveryIsShownOnce) {
  // An address no socket can be bound to: the send fails before anything leaves.
  window->Transport().SetSenderAddress("No IP found");
  Find<QPushButton>("rfrshbtn")->click();
  // The whole list is compared, so the same failure reported a second time would fail the test.
  EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Invalid sender address: No IP found")});
}

TEST_F(UnsavedWorkTest, QtsOwnButtonsSpeakTheWindowsLanguage) {
  const auto discardText = [] {
    // A new box for each call, because the button texts are fetched when the buttons are made; one
    // kept from before would hold the old language. It is never shown.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Apply | QMessageBox::Discard |
                                                                      QMessageBox::Cancel);
    return QStringList{box.button(QMessageBox::Apply)->text(), box.button(QMessageBox::Discard)->text(),
                       box.button(QMessageBox::Cancel)->text()};
  };
  const QStringList russian = discardText();
  EXPECT_EQ(russian.back(), QString::fromUtf8("Отмена")) << russian.join('|').toStdString();
  // Only the Cancel text is fixed word for word; for Apply it is enough that the English text is
  // gone.
  EXPECT_NE(russian.front(), QStringLiteral("Apply")) << russian.join('|').toStdString();

  fs::create_directories(root / "app" / "lang");
  fs::copy_file(fs::path(ZKV_SOURCE_DIR) / "lang/English.lng", root / "app" / "lang" / "English.lng");
  Open();
  window->ApplyLanguageFile("English");
  EXPECT_EQ(discardText(), (QStringList{"Apply", "Discard", "Cancel"}));
  // "Default" has to lead back to all three texts the first window started with, not just to
  // something other than English.
  window->ApplyLanguageFile("Default");
  EXPECT_EQ(discardText(), russian);
  // Without the window, Qt's texts are its own again.
  saveForm.reset();
  window.reset();
  // The translation is installed for the whole application, so it must go with the window. The
  // language was Russian just before, so English here proves that it was removed.
  EXPECT_EQ(discardText(), (QStringList{"Apply", "Discard", "Cancel"}));
}

}  // namespace
}  // namespace zkv::app
