// The window's way back against zkv-devsim: a download is backed up, Save
// and Apply sends exactly what its change set showed (and nothing when it is
// cancelled), and a backup loaded into the editor is what the next change
// set compares with the device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../app/demo_window.h"
#include "devsim_window.h"
#include "app/main_window.h"
#include "compare/backup_store.h"
#include "compare/text_diff.h"
#include "editor/config_tree.h"
#include "protocol/package_reader.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

// Has to match the simulated device: Backups() lists by it, and the device's backup folder is
// named by these bytes in hex, joined with hyphens.
constexpr compare::TMacAddress kMac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};

// What the change set form showed while it was open, and what the window
// held then.
struct TShownChangeSet {
  // The grid's cells row after row in one flat list. A changed value takes four: file, path, the
  // device's value and the editor's value.
  QStringList cells;
  QString diff;
  // Taken while the form is open, so that a test can compare what was later sent with what the
  // user agreed to.
  compare::TConfigurationTexts held;
};

class WindowBackupNetnsTest : public ::testing::Test, protected test::TDevsimWindow {
 protected:
  WindowBackupNetnsTest() : TDevsimWindow(false) {
    // Written before Open, since the window takes `root` as its program folder. The temporary
    // stream closes the file at the end of the statement.
    std::ofstream(root / "options.conf") << "[Backups]\nFolder=" << backups.string() << "\nKeep=10\n";
    prompts.whileChangeSetShown = [this](TChangeSetForm& form) {
      TShownChangeSet seen;
      QTableWidget* grid = form.ParamsGrid();
      for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) seen.cells << grid->item(row, column)->text();
      }
      seen.diff = form.DiffMemo()->toPlainText();
      seen.held = compare::TextsOf(window->Configuration());
      shown.push_back(seen);
    };
  }
  // Before what the prompts' recorder writes into goes.
  ~WindowBackupNetnsTest() override { window.reset(); }

  void DiscoverAndDownload() {
    QTreeWidget* list = Find<QTreeWidget>("ListView1");
    Find<QPushButton>("rfrshbtn")->click();
    ASSERT_TRUE(WaitFor([&] { return list->topLevelItemCount() == 1; }));
    // The menu action works on the selected row, so the selection comes first.
    list->setCurrentItem(list->topLevelItem(0));
    Find<QAction>("ConfigRecvFilesMnItm")->trigger();
    ASSERT_TRUE(WaitFor([&] { return window->Exchange().DownloadStage() == protocol::TDownloadStage::Loaded; }))
        << prompts.messages.join('\n').toStdString();
  }

  std::string Mtu() const {
    // network.yaml must be loaded, because the index is used without a check.
    const std::int32_t index = window->Configuration().FindFileIndex("network.yaml");
    return window->Configuration().Files()[static_cast<std::size_t>(index)]->GetValue("interfaces:eth0:mtu").str();
  }

  std::vector<compare::TBackupEntry> Backups() const {
    compare::TBackupSettings settings;
    settings.folder = backups;
    // A store of its own reads the folder from disk, independent of the window. It looks in
    // `backups`, which a test may point elsewhere.
    return compare::TBackupStore(settings).List(kMac);
  }

  std::map<std::string, std::string> DeviceFiles() const {
    // Keyed by file name, so comparing two snapshots also shows a file that was added or has gone.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(device)) files[entry.path().filename()] = test::ReadFile(entry.path());
    return files;
  }

  fs::path backups = root / "backups";
  std::vector<TShownChangeSet> shown;
};

TEST_F(WindowBackupNetnsTest, ADownloadIsKeptOnceAndIsWhatTheDeviceHas) {
  SKIP_OUTSIDE_NAMESPACE();
  // Without a folder in options.conf the backups go below XDG_DATA_HOME.
  fs::remove(root / "options.conf");
  const fs::path data = root / "data";
  const char* previous = getenv("XDG_DATA_HOME");
  // A copy, because setenv may invalidate the pointer that getenv returned.
  const std::string kept = previous != nullptr ? previous : "";
  // The changed variable lasts just while the device and the window start. It is put back before
  // the first ASSERT in this body can leave the test, and a variable that was unset is unset again
  // rather than left empty.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  auto sim = StartDevice();
  Tfmain& w = Open();
  if (previous != nullptr) {
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(w.BackupSettings().folder, data / "zkv-configurator" / "backups");
  // From here on Backups() reads the folder the window chose.
  backups = w.BackupSettings().folder;

  DiscoverAndDownload();
  ASSERT_TRUE(w.DeviceSide());
  for (const compare::TFileText& file : w.DeviceSide()->texts.files) {
    EXPECT_EQ(file.bytes, test::ReadFile(device / file.name)) << file.name;
  }
  // The rules file is held apart from the configuration texts, so it is compared by itself.
  EXPECT_EQ(w.DeviceSide()->rules, test::ReadFile(device / "configurator.yaml"));
  std::vector<compare::TBackupEntry> kept1 = Backups();
  ASSERT_EQ(kept1.size(), 1u);
  EXPECT_EQ(kept1.front().kind, compare::TBackupKind::Downloaded);
  EXPECT_EQ(kept1.front().file.parent_path().filename(), "02-00-00-00-00-01");

  // The same configuration downloaded again is not stored twice.
  DiscoverAndDownload();
  EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(WindowBackupNetnsTest, SaveAndApplySendsExactlyWhatTheChangeSetShowedAndNothingOnCancel) {
  SKIP_OUTSIDE_NAMESPACE();
  // Read before anything is sent, because an apply changes these files.
  const std::map<std::string, std::string> before = DeviceFiles();
  auto sim = StartDevice();
  Tfmain& w = Open();
  DiscoverAndDownload();
  ApplyMtu("1400");
  ASSERT_EQ(Mtu(), "1400");

  prompts.changeSetAnswers = {false};
  Find<QPushButton>("savebtn")->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].cells, (QStringList{"network.yaml", "interfaces:eth0:mtu", "1500", "1400"}));
  // That nothing was sent cannot be waited for. The pause gives a stray request time to reach the
  // device and its log.
  QTest::qWait(300);
  EXPECT_EQ(w.Exchange().ApplyStage(), protocol::TApplyStage::None);
  EXPECT_EQ(sim->Err().find("%SetNetworkParams%"), std::string::npos) << sim->Err();
  EXPECT_EQ(DeviceFiles(), before);
  EXPECT_EQ(Mtu(), "1400") << "the editor keeps the edit";
  EXPECT_EQ(Backups().size(), 1u) << "only the download's";

  // The cancelled edit is still in the editor, so the second Save shows the same change without
  // typing it again.
  prompts.changeSetAnswers = {true};
  Find<QPushButton>("savebtn")->click();
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_TRUE(WaitFor([&] { return w.Exchange().ApplyStage() == protocol::TApplyStage::Applied; }))
      << prompts.messages.join('\n').toStdString();
  const std::map<std::string, std::string> after = DeviceFiles();
  // `at` throws when the device lacks a file the window held, which fails the test as well.
  for (const compare::TFileText& file : shown[1].held.files) EXPECT_EQ(after.at(file.name), file.bytes) << file.name;
  const std::string network = "network.yaml";
  // The diff shown before sending must equal one computed from the device's files before and
  // after, so the form promised neither more nor less than what happened.
  EXPECT_EQ(shown[1].diff.toStdString(),
            compare::UnifiedDiff(network, network, before.at(network), after.at(network)).unified);
  const std::vector<compare::TBackupEntry> kept = Backups();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept.front().kind, compare::TBackupKind::Sent);
}

TEST_F(WindowBackupNetnsTest, ARestoredBackupIsWhatTheNextChangeSetSends) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  Tfmain& w = Open();
  EXPECT_FALSE(w.RestoreMnItm()->isEnabled()) << "no device's configuration is loaded";
  DiscoverAndDownload();
  EXPECT_TRUE(w.RestoreMnItm()->isEnabled());
  ApplyMtu("1400");
  Find<QPushButton>("savebtn")->click();
  ASSERT_TRUE(WaitFor([&] { return w.Exchange().ApplyStage() == protocol::TApplyStage::Applied; }));
  // The device's state after the apply, against which the restores below are checked.
  const std::map<std::string, std::string> sent = DeviceFiles();
  // The editor closes once the device applied it; the download that follows
  // equals the sent backup and is not kept again.
  DiscoverAndDownload();
  ASSERT_EQ(Backups().size(), 2u);
  // A damaged file among them, named like a backup.
  const fs::path damaged = backups / "02-00-00-00-00-01" / "2000-01-01T00-00-00Z-downloaded.quilm";
  // The old time stamp in the name puts this file last in a list sorted newest first. Its content
  // cannot be read as a backup.
  std::ofstream(damaged) << "not a project";

  QStringList rows;
  prompts.whileRestoreListShown = [&rows](TRestoreForm& form) {
    QTableWidget* grid = form.BackupsGrid();
    for (int row = 0; row < grid->rowCount(); ++row) {
      // Joins the kind with the count of differences: 0 for the sent backup, 1 for the download
      // with the other MTU, a dash for the damaged one.
      rows << grid->item(row, 1)->text() + QLatin1Char('/') + grid->item(row, 3)->text();
    }
  };
  // Newest first: the sent one, the download, the damaged one.
  prompts.backupChoices = {2};
  ASSERT_TRUE(w.RestoreMnItm() != nullptr);
  EXPECT_TRUE(w.RestoreMnItm()->isEnabled());
  w.RestoreMnItm()->trigger();
  EXPECT_EQ(rows, (QStringList{QString::fromUtf8("отправлена/0"), QString::fromUtf8("получена/1"),
                               QString::fromUtf8("получена (повреждена)/—")}));
  EXPECT_EQ(prompts.errors, QStringList{QString::fromUtf8(kCorruptedText.data())});
  EXPECT_EQ(Mtu(), "1400") << "a damaged backup leaves the editor as it was";

  // Rows count from 0, so 1 is the first download, which holds the MTU of 1500.
  prompts.backupChoices = {1};
  w.RestoreMnItm()->trigger();
  EXPECT_EQ(Mtu(), "1500");
  EXPECT_TRUE(prompts.otherDeviceQuestions.isEmpty());
  QTest::qWait(200);
  EXPECT_EQ(DeviceFiles(), sent) << "a restore sends nothing itself";

  // The device has what was sent; the change set goes back to the first download.
  shown.clear();
  prompts.changeSetAnswers = {false};
  Find<QPushButton>("savebtn")->click();
  ASSERT_EQ(shown.size(), 1u);
  // The order is device first, editor second. After the restore the values stand the other way
  // round than in the first edit: 1400 on the device, 1500 in the editor.
  EXPECT_EQ(shown[0].cells, (QStringList{"network.yaml", "interfaces:eth0:mtu", "1400", "1500"}));
}

}  // namespace
}  // namespace zkv::app
