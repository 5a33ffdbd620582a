// The save dialog: its controls, the two ways of saving, and what the user
// is told when there is nothing to save, no path, or the file system refuses.
#include "app/save_conf_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/file_size_limit.h"
#include "../protocol/protocol_test_util.h"
#include "app/ini_file.h"
#include "app/language.h"
#include "protocol/package_reader.h"
#include "recording_prompts.h"

namespace zkv::app::test {
namespace {

namespace fs = std::filesystem;
using zkv::test::kNetText;
using zkv::test::kRulesText;
using zkv::test::kSysText;
using zkv::test::Listing;
using zkv::test::TFileSizeLimit;
using zkv::test::TRecordingView;
using zkv::test::TTempFolder;

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// Drives a real dialog through its named controls. The source folder holds two YAML files and the
// rules to load, the target folder starts empty and receives the saves, and the recording prompts
// answer the choosers and collect the messages. The configuration starts empty, so a test that
// wants something to save calls Load first.
class SaveConfFormTest : public ::testing::Test {
 protected:
  SaveConfFormTest() {
    source.Write("configurator.yaml", kRulesText);
    source.Write("net.yaml", kNetText);
    source.Write("sys.yaml", kSysText);
  }
  // LoadFolder returns something that tests false on success. The assertion only leaves this
  // helper, not the calling test, but it does mark the test as failed.
  void Load() { ASSERT_FALSE(configuration.LoadFolder(source.Path(), view)); }
  template <typename T>
  T* Control(const char* name) {
    // Controls are found by type and object name, so those names are part of what the dialog must
    // keep. EXPECT is used because ASSERT needs a function that returns void.
    T* control = form.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QLineEdit* PathEdit() { return Control<QLineEdit>("PathEdit"); }
  QRadioButton* AsProject() { return Control<QRadioButton>("rbAsProj"); }
  QRadioButton* AsFiles() { return Control<QRadioButton>("rbAsFiles"); }
  QCheckBox* WithRules() { return Control<QCheckBox>("chkSaveQuilmConfig"); }
  // QAbstractButton is the common base of push buttons, radio buttons and check boxes, so one
  // helper clicks them all.
  void Click(const char* name) { QTest::mouseClick(Control<QAbstractButton>(name), Qt::LeftButton); }
  // The text a save writes for a loaded file or the rules: as read, edits written anew.
  std::string Generated(TYAMLFile& file) { return file.PreservedText(); }

  TTempFolder source;
  TTempFolder target;
  TRecordingView view;
  TConfigurationSet configuration;
  TRecordingPrompts prompts;
  // Declared last because it is built from the configuration and the prompts: they must exist
  // before it and outlive it.
  TSaveConfForm form{configuration, prompts};
};

TEST_F(SaveConfFormTest, ControlsWithTheirNamesDefaultCaptionsAndStartState) {
  EXPECT_EQ(form.objectName(), "SaveConfForm");
  // The trailing space belongs to the caption and is compared too.
  EXPECT_EQ(form.windowTitle(), "Сохранение ");
  EXPECT_EQ(form.minimumSize(), QSize(306, 142));
  EXPECT_EQ(form.maximumSize(), QSize(306, 142));
  struct Caption {
    const char* name;
    const char* text;
  };
  for (const Caption& c :
       {Caption{"OKbtn", "Сохранить"}, Caption{"CancelBtn", "Отмена"},
        Caption{"rbAsProj", "Сохранить как проект Quilm"}, Caption{"rbAsFiles", "Сохранить как файлы YAML"},
        Caption{"chkSaveQuilmConfig", "Сохранить так-же файл правил конфигуратора"}, Caption{"ShowPathBtn", "Путь"}}) {
    EXPECT_EQ(Control<QAbstractButton>(c.name)->text(), QString::fromUtf8(c.text)) << c.name;
  }
  auto* group = Control<QGroupBox>("RadioGroup1");
  EXPECT_EQ(group->title(), "Параметры сохранения");
  // Qt makes radio buttons exclusive among siblings, so both have to share the group box as their
  // parent.
  for (QWidget* option : std::initializer_list<QWidget*>{AsProject(), AsFiles(), WithRules()}) {
    EXPECT_EQ(option->parentWidget(), group) << option->objectName().toStdString();
  }
  EXPECT_TRUE(AsProject()->isChecked());
  EXPECT_FALSE(AsFiles()->isChecked());
  // The rules box has a meaning only for saving as files; a project takes the rules along without
  // being asked, as the project test below shows by loading one back.
  EXPECT_FALSE(WithRules()->isEnabled());
  EXPECT_FALSE(WithRules()->isChecked());
  EXPECT_TRUE(PathEdit()->text().isEmpty());
}

// Every caption is shown whole and no control covers another, with the long
// Russian defaults, the shipped English file and longer captions still.
TEST_F(SaveConfFormTest, CaptionsFitTheFixedSizeInEveryLanguage) {
  struct Language {
    const char* name;
    TIniFile file;
  };
  const Language languages[] = {
      {"Russian", TIniFile()},
      {"English", TIniFile::FromFile(fs::path(ZKV_SOURCE_DIR) / "lang" / "English.lng")},
      {"Long",
       TIniFile::FromText("[Controls]\nSaveConfForm=Save the configuration\nSaveConfForm.rbAsProj=Save as a Quilm "
                          "project\nSaveConfForm.rbAsFiles=Save as YAML files\nSaveConfForm.chkSaveQuilmConfig=Also "
                          "save the configurator's rules file as well\nSaveConfForm.ShowPathBtn=Browse...\n")},
  };
  // Makes sure the shipped file was read and has the longest caption; otherwise the English pass
  // would prove nothing about it.
  ASSERT_TRUE(languages[1].file.HasKey("Controls", "SaveConfForm.chkSaveQuilmConfig"));
  for (const Language& language : languages) {
    ApplyDialogLanguage(&form, language.file, "SaveConfForm");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Pictures are written only when this variable names a folder, one for each language, such as
    // save-dialog-English.png.
    if (const QByteArray folder = qgetenv("ZKV_SCREENSHOT_DIR"); !folder.isEmpty()) {
      form.grab().save(QString::fromUtf8(folder) + "/save-dialog-" + language.name + ".png");
    }
    std::vector<QWidget*> controls;
    for (const char* name : {"PathEdit", "ShowPathBtn", "RadioGroup1", "rbAsProj", "rbAsFiles", "chkSaveQuilmConfig",
                             "OKbtn", "CancelBtn"}) {
      QWidget* control = Control<QWidget>(name);
      controls.push_back(control);
      const QRect inParent = control->geometry();
      EXPECT_TRUE(control->parentWidget()->rect().contains(inParent)) << language.name << " " << name;
      // The width is held to the full size hint, since a narrower control would cut its caption;
      // the height only has to reach the minimum hint.
      EXPECT_GE(inParent.width(), control->sizeHint().width()) << language.name << " " << name;
      EXPECT_GE(inParent.height(), control->minimumSizeHint().height()) << language.name << " " << name;
    }
    for (QWidget* a : controls) {
      for (QWidget* b : controls) {
        // Geometry is relative to the parent, so only siblings can be compared. This also passes
        // over the group box and the options inside it, which overlap by design.
        if (a == b || a->parentWidget() != b->parentWidget()) continue;
        EXPECT_FALSE(a->geometry().intersects(b->geometry()))
            << language.name << " " << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
      }
    }
    form.hide();
  }
}

// A project path names a file and the other option needs a folder, so a path left from one option
// would not suit the other. The form starts as a project, hence files first and then back.
TEST_F(SaveConfFormTest, ChoosingAnOptionSwitchesTheRulesBoxAndEmptiesThePath) {
  PathEdit()->setText("/some/project.quilm");
  Click("rbAsFiles");
  EXPECT_TRUE(AsFiles()->isChecked());
  EXPECT_TRUE(WithRules()->isEnabled());
  EXPECT_TRUE(PathEdit()->text().isEmpty());

  PathEdit()->setText("/some/folder");
  Click("rbAsProj");
  EXPECT_TRUE(AsProject()->isChecked());
  EXPECT_FALSE(WithRules()->isEnabled());
  EXPECT_TRUE(PathEdit()->text().isEmpty());
}

TEST_F(SaveConfFormTest, ThePathButtonAsksForAProjectFileOrAFolderAndACancelChangesNothing) {
  // Two answers are queued: a path, then an empty string, which is how a cancelled chooser
  // replies.
  prompts.saveFiles = {"/work/out/project", QString()};
  Click("ShowPathBtn");
  EXPECT_EQ(PathEdit()->text(), "/work/out/project");  // no extension added
  EXPECT_EQ(prompts.lastFilters, "Quilm projects (*.quilm)");
  Click("ShowPathBtn");
  EXPECT_TRUE(prompts.saveFiles.empty());  // asked, and cancelled
  EXPECT_EQ(PathEdit()->text(), "/work/out/project");

  Click("rbAsFiles");
  // Typed after the click, because switching the option empties the path.
  PathEdit()->setText("/typed/folder");
  prompts.folders = {QString(), "/work/out"};
  Click("ShowPathBtn");
  // One answer left of two shows that the chooser was opened and cancelled; an unchanged path
  // alone could also mean that the button did nothing.
  EXPECT_EQ(prompts.folders.size(), 1u);
  EXPECT_EQ(PathEdit()->text(), "/typed/folder");
  Click("ShowPathBtn");
  EXPECT_TRUE(prompts.folders.empty());
  EXPECT_EQ(PathEdit()->text(), "/work/out");
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SaveConfFormTest, SavesAsFilesIntoAnExistingFolderWithAndWithoutTheRules) {
  Load();
  // The old contents differ from what is loaded, so the checks can tell a file that was
  // overwritten from one left alone. The rules file must keep its old text until the box is
  // ticked.
  target.Write("net.yaml", "old: net\n");
  target.Write("sys.yaml", "old: sys\n");
  target.Write("configurator.yaml", "old: rules\n");
  Click("rbAsFiles");
  PathEdit()->setText(Q(target.Path()));
  form.show();
  Click("OKbtn");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  // The rules are not among Files(): index 0 is net.yaml, 1 is sys.yaml, and the rules are reached
  // through Rules().
  EXPECT_EQ(target.Read("net.yaml"), Generated(*configuration.Files()[0]));
  EXPECT_EQ(target.Read("sys.yaml"), Generated(*configuration.Files()[1]));
  EXPECT_EQ(target.Read("configurator.yaml"), "old: rules\n");

  // Opened again: the option and the path are still there.
  form.show();
  EXPECT_TRUE(AsFiles()->isChecked());
  EXPECT_EQ(PathEdit()->text(), Q(target.Path()));
  Click("chkSaveQuilmConfig");
  Click("OKbtn");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(target.Read("configurator.yaml"), Generated(*configuration.Rules()));
  // The whole folder is compared, so a temporary file left behind by the save would fail here.
  EXPECT_EQ(Listing(target.Path()), (std::vector<std::string>{"configurator.yaml", "net.yaml", "sys.yaml"}));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SaveConfFormTest, SavesAProjectUnderExactlyTheNameGiven) {
  Load();
  // No extension on purpose: the listing below must show project and not project.quilm.
  const fs::path project = target.Path() / "project";
  PathEdit()->setText(Q(project));
  form.show();
  Click("OKbtn");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(Listing(target.Path()), (std::vector<std::string>{"project"}));

  // Reading the project back into a fresh set proves that both files and the rules went into the
  // single file.
  TConfigurationSet loaded;
  ASSERT_FALSE(LoadProject(loaded, view, project.string()));
  EXPECT_EQ(zkv::test::Names(loaded), (std::vector<std::string>{"net.yaml", "sys.yaml"}));
  ASSERT_NE(loaded.Rules(), nullptr);
  EXPECT_TRUE(prompts.messages.empty());
}

// Load is not called here, so the configuration is empty under both options, and neither an
// existing project nor the folder may be touched.
TEST_F(SaveConfFormTest, NothingLoadedLeavesAnExistingFileAloneAndSaysSo) {
  target.Write("old.quilm", "older project");
  for (const char* option : {"rbAsProj", "rbAsFiles"}) {
    Click(option);
    // Set after the option is clicked, since a switch empties the path. The comparison goes
    // through std::string because comparing two char pointers would compare addresses, not text.
    PathEdit()->setText(Q(option == std::string("rbAsProj") ? target.Path() / "old.quilm" : target.Path()));
    if (option == std::string("rbAsFiles")) Click("chkSaveQuilmConfig");  // no rules are loaded either
    prompts.messages.clear();
    prompts.titles.clear();
    form.show();
    Click("OKbtn");
    ASSERT_EQ(prompts.messages.size(), 1u) << option;
    EXPECT_EQ(prompts.messages[0], QString::fromUtf8("Нечего сохранять: конфигурация не загружена.")) << option;
    EXPECT_EQ(prompts.titles[0], "Сохранение") << option;
    EXPECT_NE(form.result(), QDialog::Accepted) << option;
  }
  EXPECT_EQ(target.Read("old.quilm"), "older project");
  // The second pass aims at the folder itself, so the listing also shows that no YAML file was
  // created there.
  EXPECT_EQ(Listing(target.Path()), (std::vector<std::string>{"old.quilm"}));
}

TEST_F(SaveConfFormTest, AnEmptyPathWritesNothingSaysWhyAndKeepsTheDialogOpen) {
  Load();
  // With a configuration loaded, the path is the only thing that can stop the save.
  for (const char* option : {"rbAsProj", "rbAsFiles"}) {
    Click(option);
    // A path of nothing but spaces counts as empty.
    for (const char* path : {"", "   "}) {
      PathEdit()->setText(path);
      prompts.messages.clear();
      prompts.titles.clear();
      form.show();
      Click("OKbtn");
      ASSERT_EQ(prompts.messages.size(), 1u) << option << " '" << path << "'";
      // The message quotes the caption of the path button, so the user knows which control to
      // fill.
      EXPECT_TRUE(prompts.messages[0].contains("\"Путь\"")) << prompts.messages[0].toStdString();
      EXPECT_TRUE(form.isVisible()) << option << " '" << path << "'";
    }
  }
  form.hide();
}

// All failing cases run in one open dialog, one after another, and the folder is checked after the
// last. That shows that a failure neither closes the dialog nor spoils the next try, and that
// nothing is left over from a partly written file.
TEST_F(SaveConfFormTest, FileSystemErrorsAreShownTheOldFileStaysAndAnotherPathCanBeTried) {
  Load();
  const std::string old = "older project";
  const std::string oldProject = target.Write("old.quilm", old);
  fs::create_directory(target.Path() / "folder.quilm");
  target.Write("plain-file", "not a folder");
  struct Case {
    const char* option;
    fs::path path;
    bool limitFileSize;  // a write that fails half-way
    const char* reason;
  };
  // The reasons are the system's own English error texts, searched for inside the message, which
  // must also name the path.
  const Case cases[] = {
      {"rbAsProj", oldProject, true, "File too large"},
      {"rbAsProj", target.Path() / "folder.quilm", false, "Is a directory"},
      {"rbAsProj", target.Path() / "missing" / "p.quilm", false, "No such file or directory"},
      {"rbAsFiles", target.Path() / "missing", false, "No such file or directory"},
      {"rbAsFiles", target.Path() / "plain-file", false, "Not a directory"},
  };
  form.show();
  for (const Case& c : cases) {
    Click(c.option);
    PathEdit()->setText(Q(c.path));
    prompts.messages.clear();
    prompts.titles.clear();
    {
      std::optional<TFileSizeLimit> limit;
      // The old text has 13 bytes, so the limit is 14: the old file fits, but the new project does
      // not. The limit ends with this block, before the later cases and the final successful save.
      if (c.limitFileSize) limit.emplace(old.size() + 1);
      Click("OKbtn");
    }
    ASSERT_EQ(prompts.messages.size(), 1u) << c.path;
    const std::string shown = prompts.messages[0].toStdString();
    EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.path.string()), std::string::npos) << shown;
    EXPECT_TRUE(form.isVisible()) << c.path;
    // The refused path stays in the box, so it can be corrected instead of typed again.
    EXPECT_EQ(PathEdit()->text(), Q(c.path)) << c.path;
  }
  EXPECT_EQ(target.Read("old.quilm"), old);
  EXPECT_EQ(target.Read("plain-file"), "not a folder");
  EXPECT_TRUE(fs::is_empty(target.Path() / "folder.quilm"));
  EXPECT_EQ(Listing(target.Path()), (std::vector<std::string>{"folder.quilm", "old.quilm", "plain-file"}));

  // The same dialog then saves to a path that works.
  Click("rbAsProj");
  PathEdit()->setText(Q(target.Path() / "old.quilm"));
  Click("OKbtn");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_NE(target.Read("old.quilm"), old);
}

TEST_F(SaveConfFormTest, FileNamesThatWouldLeaveTheFolderAreRefused) {
  Load();
  // Added as a third file after net.yaml and sys.yaml. Saved into inner, this name would land one
  // level up, in the target folder, which is why the target's listing is checked as well.
  configuration.AppendFile().LoadFromText("evil: 1\n", "../evil.yaml");
  const fs::path inner = target.Path() / "inner";
  fs::create_directory(inner);
  Click("rbAsFiles");
  PathEdit()->setText(Q(inner));
  form.show();
  Click("OKbtn");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].contains("\"../evil.yaml\"")) << prompts.messages[0].toStdString();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(Listing(target.Path()), (std::vector<std::string>{"inner"}));
  // The two files with ordinary names are not written either: the names are judged before the
  // first write, so a refusal never leaves half a configuration.
  EXPECT_TRUE(fs::is_empty(inner));
  form.hide();
}

TEST_F(SaveConfFormTest, CancelClosesWithoutSaving) {
  Load();
  // The configuration is loaded and the path is usable, so only Cancel can be the reason that
  // nothing is written.
  PathEdit()->setText(Q(target.Path() / "p.quilm"));
  form.show();
  Click("CancelBtn");
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_TRUE(fs::is_empty(target.Path()));
  EXPECT_EQ(PathEdit()->text(), Q(target.Path() / "p.quilm"));  // kept for the next opening
}

}  // namespace
}  // namespace zkv::app::test
