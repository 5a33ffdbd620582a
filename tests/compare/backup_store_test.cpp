// The backup store on disk: names, the count kept, duplicates, damage and
// folders that cannot be written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <set>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../common/temp_folder.h"
#include "../protocol/protocol_test_util.h"
#include "compare/backup_store.h"
#include "compare/configuration_texts.h"
#include "compare_test_util.h"
#include "protocol/configuration_set.h"

namespace zkv::compare {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// The folder name DeviceFolder() expects is made of these bytes in upper-case hex joined by
// dashes: 0x1A gives "1A". The second address stands for a device whose backups must not mix with
// the first one's.
const TMacAddress kMac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const TMacAddress kOtherMac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

// 2026-12-16T10:41:07Z
std::chrono::system_clock::time_point At(int offsetSeconds = 0) {
  // The offset can be read straight from the file names: At(4) gives 10-41-11Z, At(-10) gives
  // 10-40-57Z.
  return std::chrono::system_clock::time_point(seconds(1797417667 + offsetSeconds));
}

// Gives the tests a temporary folder and the demo configuration loaded in set_, which is what they
// back up. The backups folder itself is not created here, so the first Store() call of a test has
// to make it.
class BackupStoreTest : public ::testing::Test {
 protected:
  // The script host goes in before the load because the demo rules use scripts. Three files are
  // expected although the folder also holds configurator.yaml: the rules are kept apart from
  // Files().
  void SetUp() override {
    TScriptHost::Instance().Install();
    ASSERT_EQ(set_.LoadFolder(fs::path(ZKV_SOURCE_DIR) / "examples" / "demo", view_), std::nullopt);
    ASSERT_EQ(set_.Files().size(), 3u);
  }
  // Builds a new store object on the same folder at each call, so what one call wrote is found by
  // the next one through the disk alone. The default of 100 is high enough that no test using it
  // loses a backup to the limit.
  TBackupStore Store(std::int32_t keep = 100) const {
    return TBackupStore(TBackupSettings{folder_.Path() / "backups", keep});
  }
  fs::path DeviceFolder() const { return folder_.Path() / "backups" / "00-1A-2B-3C-4D-5E"; }
  // Gives "device/file name" in the order List returns, so comparing the vectors checks the
  // sorting as well. Passing nullopt as the address lists the backups of all devices.
  std::vector<std::string> Names(const TBackupStore& store, std::optional<TMacAddress> mac = kMac) const {
    std::vector<std::string> names;
    for (const TBackupEntry& e : store.List(mac)) names.push_back(e.device + "/" + e.file.filename().string());
    return names;
  }

  test::TTempFolder folder_;
  test::TRecordingView view_;
  TConfigurationSet set_;
};

TEST_F(BackupStoreTest, StoresAProjectInAMissingFolderNamedByUtcTime) {
  TBackupStore store = Store();
  const TBackupResult result = store.Store(kMac, TBackupKind::Sent, set_, At());
  ASSERT_EQ(result.error, std::nullopt);
  ASSERT_TRUE(result.written.has_value());
  EXPECT_EQ(*result.written, DeviceFolder() / "2026-12-16T10-41-07Z-sent.quilm");
  EXPECT_FALSE(result.unchanged);
  // The exact listing also proves that no temporary or partial file stays beside the backup.
  EXPECT_EQ(test::Listing(DeviceFolder()), std::vector<std::string>{"2026-12-16T10-41-07Z-sent.quilm"});

  const std::vector<TBackupEntry> entries = store.List();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].device, "00-1A-2B-3C-4D-5E");
  EXPECT_EQ(entries[0].time, "2026-12-16T10-41-07Z");
  EXPECT_EQ(entries[0].kind, TBackupKind::Sent);
  EXPECT_EQ(entries[0].file, *result.written);
  EXPECT_EQ(entries[0].size, fs::file_size(*result.written));
  EXPECT_FALSE(entries[0].damaged);
  EXPECT_EQ(MacOfBackup(entries[0].file), kMac);

  // The way back gives every file and the rules byte for byte.
  TConfigurationSet restored;
  test::TRecordingView view;
  EXPECT_EQ(LoadBackup(entries[0].file, restored, view), std::nullopt);
  EXPECT_EQ(DeviceConfigurationOf(restored), DeviceConfigurationOf(set_));
  // The comparison above would also hold if both sides had no rules, so the restored rules are
  // checked to be there.
  EXPECT_FALSE(RulesTextOf(restored).empty());
}

// Name clashes are settled by a number between time and kind: the second backup of 10-41-07Z
// becomes "10-41-07Z-2-sent". Sorting the names backwards as plain text would put "-sent" before
// "-2-sent", because 's' is greater than '2', yet the numbered one is newer and must come first.
TEST_F(BackupStoreTest, TwoInOneSecondAreBothKeptNewestFirst) {
  TBackupStore store = Store();
  const TBackupResult first = store.Store(kMac, TBackupKind::Sent, set_, At());
  const TBackupResult second = store.Store(kMac, TBackupKind::Sent, set_, At());
  const TBackupResult third = store.Store(kMac, TBackupKind::Downloaded, set_, At());
  ASSERT_TRUE(first.written && second.written);
  EXPECT_NE(*first.written, *second.written);
  EXPECT_TRUE(third.unchanged);  // equal to the newest: the second one
  EXPECT_EQ(Names(store), (std::vector<std::string>{"00-1A-2B-3C-4D-5E/2026-12-16T10-41-07Z-2-sent.quilm",
                                                    "00-1A-2B-3C-4D-5E/2026-12-16T10-41-07Z-sent.quilm"}));
}

// A download is compared with the newest backup of the same device only. Neither a send nor
// another device's first download is skipped, even with equal content.
TEST_F(BackupStoreTest, ADownloadEqualToTheNewestIsNotStoredAgain) {
  TBackupStore store = Store();
  ASSERT_TRUE(store.Store(kMac, TBackupKind::Downloaded, set_, At()).written);
  const TBackupResult again = store.Store(kMac, TBackupKind::Downloaded, set_, At(1));
  // A skipped download is an outcome of its own: no path and no error. A caller that looks only at
  // written would take it for a failure.
  EXPECT_TRUE(again.unchanged);
  EXPECT_EQ(again.written, std::nullopt);
  EXPECT_EQ(again.error, std::nullopt);
  // A send is kept whatever it holds: it records that the device was sent it.
  EXPECT_TRUE(store.Store(kMac, TBackupKind::Sent, set_, At(2)).written);
  // Another device has no backup yet.
  EXPECT_TRUE(store.Store(kOtherMac, TBackupKind::Downloaded, set_, At(3)).written);

  // Changes the loaded set in memory, so the next download no longer equals the newest backup, the
  // send of At(2). EditNode returns 0 when the edit is accepted.
  ASSERT_EQ(set_.Files()[0]->EditNode("interfaces:eth0:mtu", std::string("1400"), std::nullopt), 0);
  const TBackupResult changed = store.Store(kMac, TBackupKind::Downloaded, set_, At(4));
  EXPECT_FALSE(changed.unchanged);
  EXPECT_TRUE(changed.written);
  // The second 08 is absent because the download of At(1) was skipped.
  EXPECT_EQ(Names(store), (std::vector<std::string>{"00-1A-2B-3C-4D-5E/2026-12-16T10-41-11Z-downloaded.quilm",
                                                    "00-1A-2B-3C-4D-5E/2026-12-16T10-41-09Z-sent.quilm",
                                                    "00-1A-2B-3C-4D-5E/2026-12-16T10-41-07Z-downloaded.quilm"}));
  // Three backups of kMac and one of kOtherMac.
  EXPECT_EQ(Names(store, std::nullopt).size(), 4u);
}

// With a limit of 3, the five sends of seconds 07 to 11 leave 09, 10 and 11. The other device's
// backup is older than all of them but stays, since the limit is counted per device.
TEST_F(BackupStoreTest, KeepsAtMostKeepPerDeviceRemovingTheOldest) {
  TBackupStore store = Store(3);
  ASSERT_TRUE(store.Store(kOtherMac, TBackupKind::Sent, set_, At(-10)).written);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(store.Store(kMac, TBackupKind::Sent, set_, At(i)).written) << i;
  EXPECT_EQ(Names(store), (std::vector<std::string>{"00-1A-2B-3C-4D-5E/2026-12-16T10-41-11Z-sent.quilm",
                                                    "00-1A-2B-3C-4D-5E/2026-12-16T10-41-10Z-sent.quilm",
                                                    "00-1A-2B-3C-4D-5E/2026-12-16T10-41-09Z-sent.quilm"}));
  EXPECT_EQ(Names(store, kOtherMac).size(), 1u);
  // A clock set back: the backup just written is kept even when it sorts oldest.
  const TBackupResult late = store.Store(kMac, TBackupKind::Sent, set_, At(-100));
  // At(-100) is 10-39-27Z, older than the three kept. Removing strictly by time would delete the
  // file whose path was just returned, so one of the others has to go to keep the count at 3.
  ASSERT_TRUE(late.written);
  EXPECT_TRUE(fs::exists(*late.written));
  EXPECT_EQ(store.List(kMac).size(), 3u);
}

TEST_F(BackupStoreTest, DamagedFilesAreListedAndRefused) {
  TBackupStore store = Store();
  const TBackupResult good = store.Store(kMac, TBackupKind::Sent, set_, At());
  ASSERT_TRUE(good.written);
  {
    // A backup cut short, one of garbage, and files that are no backups at all.
    std::string whole;
    std::ifstream in(*good.written, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Half of a real backup under a well-formed name, so only its content can give it away. The
    // stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before List reads them.
    std::ofstream(DeviceFolder() / "2026-12-16T10-41-08Z-downloaded.quilm", std::ios::binary)
        .write(whole.data(), static_cast<std::streamsize>(whole.size() / 2));
    std::ofstream(DeviceFolder() / "2026-12-16T10-41-09Z-sent.quilm", std::ios::binary) << "not a project";
    // Neither this name nor the folder "not-a-mac" fits the store's naming, so both must stay out
    // of the list instead of showing up as damaged.
    std::ofstream(DeviceFolder() / "notes.txt") << "x";
    fs::create_directories(folder_.Path() / "backups" / "not-a-mac");
    std::ofstream(folder_.Path() / "backups" / "not-a-mac" / "2026-12-16T10-41-09Z-sent.quilm") << "x";
  }
  const std::vector<TBackupEntry> entries = store.List();
  // Newest first: the garbage of second 09, the half file of 08, then the good backup of 07.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0].damaged);
  EXPECT_TRUE(entries[1].damaged);
  EXPECT_FALSE(entries[2].damaged);

  for (const TBackupEntry& damaged : {entries[0], entries[1]}) {
    SCOPED_TRACE(damaged.file.string());
    TConfigurationSet target;
    test::TRecordingView view;
    // The target starts out filled, so the checks below prove that a refused backup empties it and
    // leaves no mix of old and new files.
    ASSERT_EQ(target.LoadFolder(fs::path(ZKV_SOURCE_DIR) / "examples" / "demo", view), std::nullopt);
    EXPECT_EQ(LoadBackup(damaged.file, target, view), "Error data corrupted.");
    EXPECT_TRUE(target.Files().empty());
    EXPECT_EQ(target.Rules(), nullptr);
  }
  // A damaged newest backup is no reason to skip a download.
  EXPECT_TRUE(store.Store(kMac, TBackupKind::Downloaded, set_, At(5)).written);
}

TEST_F(BackupStoreTest, AFolderThatCannotBeWrittenGivesTheReason) {
  // Root writes anywhere chmod forbids; a regular file in the path stops everyone.
  const std::string blocker = folder_.Write("blocker", "x");
  // The store's folder would lie below a regular file, so creating it fails with ENOTDIR. The
  // constructor runs before any result is checked; the failure is reported by Store.
  TBackupStore store(TBackupSettings{fs::path(blocker) / "backups", 100});
  const TBackupResult result = store.Store(kMac, TBackupKind::Sent, set_, At());
  EXPECT_EQ(result.written, std::nullopt);
  ASSERT_TRUE(result.error.has_value());
  // The message must name the path as well as the system's reason, so the user can see which part
  // of the path is wrong.
  EXPECT_NE(result.error->find(blocker), std::string::npos) << *result.error;
  EXPECT_NE(result.error->find("Not a directory"), std::string::npos) << *result.error;
  // Listing a folder that cannot exist gives an empty list, not an exception.
  EXPECT_TRUE(store.List().empty());
}

// A backup holds the whole configuration (community strings, addresses).
TEST_F(BackupStoreTest, BackupsAreTheOwnersAloneWhateverTheUmask) {
  // A device folder an older version left open to everyone is closed too.
  fs::create_directories(folder_.Path() / "backups" / FolderNameOf(kOtherMac));
  fs::permissions(folder_.Path() / "backups" / FolderNameOf(kOtherMac), fs::perms::all);
  // Two missing levels, to check the mode of a backups folder the store creates itself.
  const fs::path fresh = folder_.Path() / "fresh" / "backups";
  // A umask of 0 takes no bits away, so the narrow modes below can only come from the store. The
  // umask belongs to the whole process and is put back before the first ASSERT, which would
  // otherwise return from the test with it still changed.
  const mode_t previous = ::umask(0);
  const TBackupResult other = Store().Store(kOtherMac, TBackupKind::Downloaded, set_, At());
  const TBackupResult created = TBackupStore(TBackupSettings{fresh, 100}).Store(kMac, TBackupKind::Sent, set_, At());
  ::umask(previous);
  ASSERT_TRUE(other.written && created.written) << other.error.value_or("") << created.error.value_or("");
  // Files are 0600 and folders 0700. The folder of kOtherMac was opened to 0777 above, so its
  // check shows that an existing folder is narrowed too.
  const fs::perms file = fs::perms::owner_read | fs::perms::owner_write;
  EXPECT_EQ(fs::status(*other.written).permissions(), file);
  EXPECT_EQ(fs::status(*created.written).permissions(), file);
  EXPECT_EQ(fs::status(other.written->parent_path()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(created.written->parent_path()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_all) << "created by the store";
}

// Several programs backing up one device in the same second each choose a
// name: each keeps its own file, none is replaced by another's.
TEST_F(BackupStoreTest, WritersRacingInOneSecondEachKeepTheirBackup) {
  // Below the default limit of 100, so no writer's backup is removed by the count while the others
  // are still writing.
  constexpr int kWriters = 24;
  // Two pipes: start holds the children back until the parent closes it, results carries back the
  // name each one wrote, one per line.
  int start[2];
  int results[2];
  ASSERT_EQ(::pipe(start), 0);
  ASSERT_EQ(::pipe(results), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kWriters; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ends in _exit, so it neither goes on with the remaining tests nor runs the
    // destructors of the fixture it inherited from the parent.
    if (child == 0) {
      ::close(start[1]);
      // No byte is ever sent through start. The read returns 0 at end of file, which comes once
      // every copy of the write end is closed; that is why the child first closes its own.
      char byte = 0;
      // Every writer waits here until the parent lets all of them go at once.
      while (::read(start[0], &byte, 1) > 0) {
      }
      const TBackupResult result = Store().Store(kMac, TBackupKind::Sent, set_, At());
      const std::string line = (result.written ? result.written->filename().string() : "not written") + "\n";
      // Shorter than PIPE_BUF: the lines of the writers do not interleave.
      const bool reported = ::write(results[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
      ::_exit(result.written && reported ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(results[1]);
  ::close(start[1]);
  std::string said;
  char buffer[4096];
  // Reads until end of file, which needs the parent's own write end closed first and then the exit
  // of every child. Draining the pipe before waitpid means that no child can hang on a full pipe.
  for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(results[0]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // A set, so two writers that claim the same name count once and the size falls below 24. Writers
  // that failed collapse in the same way into one "not written".
  std::set<std::string> written;
  for (std::size_t at = 0, end; (end = said.find('\n', at)) != std::string::npos; at = end + 1) {
    written.insert(said.substr(at, end - at));
  }
  EXPECT_EQ(written.size(), static_cast<std::size_t>(kWriters)) << said;
  EXPECT_EQ(test::Listing(DeviceFolder()).size(), static_cast<std::size_t>(kWriters)) << "every name said is on disk";
  std::set<std::string> listed;
  for (const TBackupEntry& entry : Store().List(kMac)) {
    EXPECT_FALSE(entry.damaged) << entry.file;
    listed.insert(entry.file.filename().string());
  }
  // The names reported, the files on disk and the undamaged entries of the list must all agree.
  EXPECT_EQ(listed, written);
}

// A bare name needs the device to search in, while a full path is found without one. A name that
// exists under another device, or differs only in the kind, is not found.
TEST_F(BackupStoreTest, FindsABackupByNameOrPath) {
  TBackupStore store = Store();
  const TBackupResult sent = store.Store(kMac, TBackupKind::Sent, set_, At());
  ASSERT_TRUE(sent.written);
  const auto byName = store.Find("2026-12-16T10-41-07Z-sent.quilm", kMac);
  ASSERT_TRUE(byName.has_value());
  EXPECT_EQ(byName->file, *sent.written);
  const auto byPath = store.Find(sent.written->string(), std::nullopt);
  ASSERT_TRUE(byPath.has_value());
  EXPECT_EQ(byPath->file, *sent.written);
  EXPECT_EQ(store.Find("2026-12-16T10-41-07Z-sent.quilm", kOtherMac), std::nullopt);
  EXPECT_EQ(store.Find("2026-12-16T10-41-07Z-downloaded.quilm", kMac), std::nullopt);
}

// Stricter than ParseMac, which accepts "001a2b3c4d5e": here the parent folder must have the exact
// form FolderNameOf writes, upper case with dashes. A path without a parent folder gives nullopt.
TEST(MacOfBackup, OnlyAFolderNamedAsTheToolNamesIt) {
  EXPECT_EQ(MacOfBackup("/b/00-1A-2B-3C-4D-5E/2026-12-16T10-41-07Z-sent.quilm"), kMac);
  EXPECT_EQ(MacOfBackup("/b/001a2b3c4d5e/2026-12-16T10-41-07Z-sent.quilm"), std::nullopt);
  EXPECT_EQ(MacOfBackup("/b/00-1a-2b-3c-4d-5e/x.quilm"), std::nullopt);
  EXPECT_EQ(MacOfBackup("x.quilm"), std::nullopt);
}

TEST(BackupSettings, DefaultsFollowXdgDataHome) {
  const char* savedData = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable. Afterwards savedData serves only to tell an unset variable from an empty one.
  const std::string saved = savedData != nullptr ? savedData : "";
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(TBackupSettings::Defaults().folder, fs::path("/data/zkv-configurator/backups"));
  EXPECT_EQ(TBackupSettings::Defaults().keep, 100);
  ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  ::setenv("HOME", std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/root", 1);
  // HOME was given a value just above, so building a path from getenv is valid here even where the
  // environment had none.
  EXPECT_EQ(TBackupSettings::Defaults().folder,
            fs::path(std::getenv("HOME")) / ".local/share/zkv-configurator/backups");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(TBackupSettings::Defaults().folder,
            fs::path(std::getenv("HOME")) / ".local/share/zkv-configurator/backups");
  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (savedData != nullptr) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace zkv::compare
