// The steps before Save and Apply sends anything, through the prompts seam:
// the change set the engineer sees, validation of the whole configuration,
// and the backup that must exist before a send.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/backup_options.h"
#include "app/change_set_form.h"
#include "app/send_review.h"
#include "compare/backup_store.h"
#include "protocol/configuration_set.h"
#include "../protocol/protocol_test_util.h"
#include "demo_window.h"
#include "recording_prompts.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;

// Run stores backups under this address and BackupCount lists them by it, so both must use the
// same one.
constexpr compare::TMacAddress kMac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};

// What the form showed while it was open.
struct TShownForm {
  QStringList cells;  // row by row: file, parameter, old, new
  QString summary;
  QString diff;
  QStringList errors;
  QString send;
  bool sendEnabled = false;
};

// Runs the whole review without a real dialog. The demo configuration is loaded once and its state
// is kept as the device's side; a test then edits the set, queues answers and calls Run. What the
// form displayed is copied into shown while it is open, so it can be checked after Run returns.
class SendReviewTest : public ::testing::Test {
 protected:
  SendReviewTest() {
    test::CopyDemo(root / "demo");
    // EXPECT, because ASSERT cannot be used in a constructor.
    EXPECT_FALSE(set.LoadFolder(root / "demo", view));
    // Taken before any edit, so whatever a test changes in the set afterwards is the difference
    // the review finds.
    deviceSide = compare::DeviceConfigurationOf(set);
    texts = ReadWindowTexts(TIniFile());
    // Called by the prompts before they take the queued answer, so the snapshot exists for a
    // cancelled review too.
    prompts.whileChangeSetShown = [this](TChangeSetForm& form) {
      TShownForm seen;
      QTableWidget* grid = form.ParamsGrid();
      for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) seen.cells << grid->item(row, column)->text();
      }
      seen.summary = form.SummaryLabel()->text();
      seen.diff = form.DiffMemo()->toPlainText();
      for (int i = 0; i < form.ErrorsList()->count(); ++i) seen.errors << form.ErrorsList()->item(i)->text();
      seen.send = form.SendBtn()->text();
      seen.sendEnabled = form.SendBtn()->isEnabled();
      shown = seen;
    };
  }
  // The name must be that of a loaded file, as the index found is used without a check.
  TYAMLFile& File(const char* name) { return *set.Files()[static_cast<std::size_t>(set.FindFileIndex(name))]; }

  // Returns the texts to send, or nothing when the review ends without a send. The context is
  // built anew on each call, so one test can run several reviews on the same set.
  std::optional<compare::TConfigurationTexts> Run(const fs::path& backups) {
    TSendReviewContext context;
    context.prompts = &prompts;
    context.texts = &texts;
    context.backups.folder = backups;
    // Far more than a test writes, so the count is not lowered by old backups being dropped.
    context.backups.keep = 100;
    context.showStatus = [this](const QString& text) { status = text; };
    return TSendReview(std::move(context)).Run(set, deviceSide, kMac);
  }

  std::size_t BackupCount(const fs::path& backups) const {
    compare::TBackupSettings settings;
    settings.folder = backups;
    return compare::TBackupStore(settings).List(kMac).size();
  }

  zkv::test::TTempFolder folder;
  // Initialized from folder, which therefore has to be declared before it.
  const fs::path root = folder.Path();
  zkv::test::TRecordingView view;
  TConfigurationSet set;
  compare::TDeviceConfiguration deviceSide;
  TWindowTexts texts;
  test::TRecordingPrompts prompts;
  // Empty until the form opens, so testing it also proves that the form was shown.
  std::optional<TShownForm> shown;
  QString status;
};

TEST_F(SendReviewTest, CancelSendsNothingAndLeavesTheConfigurationAsItWas) {
  // EditNode takes a path, a new value and a new key name; an empty optional leaves that part
  // alone, and 0 means success.
  ASSERT_EQ(File("network.yaml").EditNode("interfaces:eth0:mtu", std::string("1400"), std::nullopt), 0);
  const compare::TConfigurationTexts edited = compare::TextsOf(set);

  // The refusal must be queued, because an empty queue counts as Send.
  prompts.changeSetAnswers = {false};
  EXPECT_FALSE(Run(root / "backups"));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->cells, (QStringList{"network.yaml", "interfaces:eth0:mtu", "1500", "1400"}));
  EXPECT_EQ(shown->summary, QString::fromStdString(texts.ChangeSetSummary).arg(1).arg(1));
  // The a side is the device's text and the b side the edited one, so 1500 is removed and 1400
  // added.
  EXPECT_TRUE(shown->diff.startsWith("--- a/network.yaml\n+++ b/network.yaml\n@@ ")) << shown->diff.toStdString();
  EXPECT_TRUE(shown->diff.contains("\n-    mtu: 1500\n+    mtu: 1400\n")) << shown->diff.toStdString();
  EXPECT_EQ(shown->send, QString::fromStdString(texts.ChangeSetSend));
  EXPECT_TRUE(shown->errors.isEmpty());
  EXPECT_EQ(compare::TextsOf(set), edited);
  EXPECT_EQ(BackupCount(root / "backups"), 0u) << "a cancelled send leaves no backup either";
}

TEST_F(SendReviewTest, SendReturnsWhatTheFormShowedAfterItsBackup) {
  ASSERT_EQ(File("network.yaml").EditNode("interfaces:eth0:mtu", std::string("1400"), std::nullopt), 0);
  prompts.changeSetAnswers = {true};
  const auto sent = Run(root / "backups");
  ASSERT_TRUE(sent);
  // The result must equal the set's texts at the moment of sending: what was reviewed is what goes
  // out.
  EXPECT_EQ(*sent, compare::TextsOf(set));
  ASSERT_EQ(BackupCount(root / "backups"), 1u);
  compare::TBackupSettings settings;
  settings.folder = root / "backups";
  EXPECT_EQ(compare::TBackupStore(settings).List(kMac).front().kind, compare::TBackupKind::Sent);
  // The question about sending without a backup belongs only to a backup that failed.
  EXPECT_TRUE(prompts.backupQuestions.isEmpty());
}

TEST_F(SendReviewTest, AnUnchangedConfigurationSaysSoAndCanStillBeSent) {
  prompts.changeSetAnswers = {true};
  EXPECT_TRUE(Run(root / "backups"));
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->cells.isEmpty());
  EXPECT_TRUE(shown->diff.isEmpty());
  EXPECT_EQ(shown->summary, QString::fromStdString(texts.ChangeSetNothing));
  EXPECT_TRUE(shown->sendEnabled);
}

// A rename done below the editor's checks (a script, a file as loaded)
// leaves vlan40 with the id of vlan30: the rules refuse it, and only an
// explicit "Send anyway" sends it.
TEST_F(SendReviewTest, AnInvalidObjectIsListedAndSendingItNeedsSendAnyway) {
  TYAMLFile& network = File("network.yaml");
  // The id is changed first, while the key is still vlan20; after the rename this path would no
  // longer exist.
  ASSERT_EQ(network.EditNode("interfaces:eth0:vlans:vlan20:id", std::string("30"), std::nullopt), 0);
  ASSERT_EQ(network.EditNode("interfaces:eth0:vlans:vlan20", std::nullopt, std::string("vlan40")), 0);

  prompts.changeSetAnswers = {false};
  EXPECT_FALSE(Run(root / "backups"));
  ASSERT_TRUE(shown);
  ASSERT_FALSE(shown->errors.isEmpty());
  EXPECT_TRUE(shown->errors.front().contains("interfaces:eth0:vlans:vlan40")) << shown->errors.join('\n').toStdString();
  EXPECT_EQ(shown->send, QString::fromStdString(texts.ChangeSetSendAnyway));
}

// The editor's rules (a backup's, say) are not the device's: the form says
// they are not sent, and the values are checked with the device's own rules,
// here stricter about eth0's MTU than the ones the editor holds.
TEST_F(SendReviewTest, RulesThatAreNotTheDevicesAreSaidAndTheDevicesRulesCheck) {
  // Search and replacement are both eight characters long, and the new text does not match again,
  // so the loop moves on to the next range and ends. The demo's MTU of 1500 fits 576 to 9216 but
  // not 576 to 1400, which makes an untouched value invalid.
  for (std::size_t at = deviceSide.rules.find("576,9216"); at != std::string::npos;
       at = deviceSide.rules.find("576,9216", at)) {
    deviceSide.rules.replace(at, 8, "576,1400");
  }
  prompts.changeSetAnswers = {false};
  EXPECT_FALSE(Run(root / "backups"));
  ASSERT_TRUE(shown);
  // Different rules are not counted as a change: the summary still says there is nothing to send
  // and adds the notice on a second line.
  EXPECT_EQ(shown->summary,
            QString::fromStdString(texts.ChangeSetNothing) + "\n" + QString::fromStdString(texts.ChangeSetRulesNotSent));
  ASSERT_FALSE(shown->errors.isEmpty());
  EXPECT_TRUE(shown->errors.front().contains("interfaces:eth0:mtu")) << shown->errors.join('\n').toStdString();
  EXPECT_EQ(shown->send, QString::fromStdString(texts.ChangeSetSendAnyway));
}

// The parameter column names each change by its path, after the rule's
// visible name where there is one: eth0's and eth1's keys must not look alike.
TEST_F(SendReviewTest, EachParameterIsNamedByItsPath) {
  TYAMLFile& network = File("network.yaml");
  ASSERT_EQ(network.EditNode("interfaces:eth0:enabled", std::string("false"), std::nullopt), 0);
  ASSERT_EQ(network.EditNode("interfaces:eth1:mtu", std::string("1400"), std::nullopt), 0);
  prompts.changeSetAnswers = {false};
  EXPECT_FALSE(Run(root / "backups"));
  ASSERT_TRUE(shown);
  // Two changes of four columns each give eight cells, so the parameter names are at 1 and 5.
  ASSERT_EQ(shown->cells.size(), 8);
  EXPECT_EQ(shown->cells[1], QString::fromUtf8("Включен (interfaces:eth0:enabled)"));
  EXPECT_EQ(shown->cells[5], QStringLiteral("interfaces:eth1:mtu"));
}

TEST_F(SendReviewTest, ABackupThatCannotBeWrittenAsksAndNoSendsNothing) {
  ASSERT_EQ(File("network.yaml").EditNode("interfaces:eth0:mtu", std::string("1400"), std::nullopt), 0);
  // A folder below a plain file cannot be made.
  std::ofstream(root / "plain") << "x";
  // The parent is a regular file, so creating the folder fails whatever the permissions are.
  const fs::path unwritable = root / "plain" / "backups";
  struct Case {
    const char* name;
    bool sendWithoutBackup;
  };
  for (const Case& c : {Case{"no", false}, Case{"yes", true}}) {
    SCOPED_TRACE(c.name);
    // Both passes share the fixture, so the records of the first are cleared; otherwise the second
    // would count two questions.
    prompts.backupQuestions.clear();
    status.clear();
    prompts.changeSetAnswers = {true};
    prompts.backupAnswers = {c.sendWithoutBackup};
    const auto sent = Run(unwritable);
    EXPECT_EQ(prompts.backupQuestions.size(), 1);
    EXPECT_EQ(sent.has_value(), c.sendWithoutBackup);
    // The reason is in the question, and in the status when nothing was sent.
    EXPECT_FALSE(prompts.backupQuestions.value(0).contains("%1"));
    // A status text appears exactly when the answer was No; after a Yes the send goes ahead and
    // the status stays empty.
    EXPECT_EQ(status.isEmpty(), c.sendWithoutBackup) << status.toStdString();
  }
}

TEST_F(SendReviewTest, ChangeColoursStayReadableOnADarkPalette) {
  ASSERT_EQ(File("network.yaml").EditNode("interfaces:eth0:mtu", std::string("1400"), std::nullopt), 0);
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    TChangeSetForm form(texts);
    QPalette palette = form.palette();
    palette.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
    // Set before Show fills the grid, so that the cell colours can be chosen to suit this
    // background.
    form.ParamsGrid()->setPalette(palette);
    form.Show(compare::PreviewSend(set, deviceSide, false));
    // Lightness runs from 0 to 255. On white the text must be darker than 155, and on the dark
    // base of 30 it must be lighter than 130.
    const QColor text = form.ParamsGrid()->item(0, 1)->foreground().color();
    // At least half the lightness range apart from the background.
    EXPECT_GT(std::abs(text.lightness() - palette.color(QPalette::Base).lightness()), 100);
  }
}

TEST(BackupOptionsTest, FolderAndKeepComeFromOptionsWithDefaultsForTheRest) {
  const compare::TBackupSettings defaults = compare::TBackupSettings::Defaults();
  struct Case {
    const char* text;
    std::string folder;
    std::int32_t keep;
  };
  // Each setting falls back on its own: a blank folder keeps the default while Keep=7 beside it
  // still counts. Spaces around a value are dropped, a Keep of zero, below zero or not a number
  // gives the default, and a key under another section is ignored.
  const Case cases[] = {
      {"", defaults.folder.string(), defaults.keep},
      {"[Backups]\nFolder=/srv/kept\nKeep=5\n", "/srv/kept", 5},
      {"[Backups]\nFolder=  \nKeep= 7 \n", defaults.folder.string(), 7},
      {"[Backups]\nKeep=0\n", defaults.folder.string(), defaults.keep},
      {"[Backups]\nKeep=-3\n", defaults.folder.string(), defaults.keep},
      {"[Backups]\nKeep=ten\n", defaults.folder.string(), defaults.keep},
      {"[Interface]\nKeep=5\n", defaults.folder.string(), defaults.keep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const compare::TBackupSettings settings = ReadBackupSettings(TIniFile::FromText(c.text));
    EXPECT_EQ(settings.folder.string(), c.folder);
    EXPECT_EQ(settings.keep, c.keep);
  }
}

}  // namespace
}  // namespace zkv::app
