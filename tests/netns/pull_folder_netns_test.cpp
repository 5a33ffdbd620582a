// pull against zkv-devsim when the folder already holds something: it is
// made equal to the device (files the device no longer has removed, so a
// push cannot send them), a file edited since the last pull is kept unless
// --force, device.json is never written through a planted link, no device
// gets a hidden folder, and a send refused at login leaves no "sent" backup.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "exchange_fixture.h"

namespace zkv::netns {
namespace {

class PullFolderNetnsTest : public ExchangeNetnsTest {
 protected:
  // Every regular file of the folder with its bytes.
  static std::map<std::string, std::string> FilesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
  }

  // The folder's files other than device.json: what the device has, if the pull did its work.
  static std::map<std::string, std::string> ConfigurationOf(const fs::path& folder) {
    std::map<std::string, std::string> files = FilesOf(folder);
    files.erase("device.json");
    return files;
  }

  std::map<std::string, std::string> DeviceConfiguration() const {
    std::map<std::string, std::string> files = FilesOf(device);
    files.erase("commands.txt");
    files.erase("icons.png");
    return files;
  }

  std::size_t Backups(const std::string& kind) const {
    std::size_t count = 0;
    if (!fs::exists(backups)) return 0;
    for (const auto& entry : fs::recursive_directory_iterator(backups)) {
      if (entry.path().filename().string().ends_with("-" + kind + ".quilm")) ++count;
    }
    return count;
  }
};

// A file the device no longer has would be sent back by the next push.
TEST_F(PullFolderNetnsTest, APullRemovesWhatTheDeviceNoLongerHasSoAPushCannotSendIt) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  ASSERT_EQ(Cli({"pull", kMac, "-o", tool.string()}).exitCode, 0);
  WriteFile(tool / "notes.txt", "the user's\n");
  fs::remove(device / "services.yaml");

  const TRunResult pull = Cli({"pull", kMac, "-o", tool.string()});
  ASSERT_EQ(pull.exitCode, 0) << pull.err;
  EXPECT_NE(pull.out.find("removed services.yaml\n"), std::string::npos) << pull.out;
  std::map<std::string, std::string> expected = DeviceConfiguration();
  expected["notes.txt"] = "the user's\n";
  EXPECT_EQ(ConfigurationOf(tool), expected);
  const nlohmann::json record = nlohmann::json::parse(ReadFile(tool / "device.json"), nullptr, false);
  EXPECT_EQ(record.value("mac", ""), kMac) << record.dump();
  EXPECT_EQ(record["files"].size(), 3u) << record.dump();  // two files and the rules

  const TRunResult push = Cli({"push", kMac, tool.string()});
  EXPECT_EQ(push.exitCode, 0) << push.err;
  EXPECT_NE(push.out.find("unchanged: nothing sent"), std::string::npos) << push.out;
  EXPECT_FALSE(fs::exists(device / "services.yaml"));
}

TEST_F(PullFolderNetnsTest, AFileEditedSinceTheLastPullIsKeptUnlessForced) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  const std::map<std::string, std::string> deviceFiles = DeviceConfiguration();
  const std::string edited = Replace(deviceFiles.at("network.yaml"), "mtu: 1500", "mtu: 9000");
  struct Case {
    const char* name;
    bool pulledBefore;                             // a pull wrote device.json first
    std::map<std::string, std::string> planted;    // then these files were written
    std::vector<std::string> refused;              // the files the pull names; none: it saves
  };
  const Case cases[] = {
      {"an edited file", true, {{"network.yaml", edited}}, {"network.yaml"}},
      {"a file the device never had", true, {{"extra.yaml", "a: 1\n"}}, {"extra.yaml"}},
      {"a rules file edited", true, {{"configurator.yaml", "edited: rules\n"}}, {"configurator.yaml"}},
      {"no record, a file differs", false, {{"network.yaml", edited}}, {"network.yaml"}},
      {"no record, a file in the way", false, {{"old.yaml", "a: 1\n"}}, {"old.yaml"}},
      {"no record, the device's own files", false, deviceFiles, {}},
      {"a new folder", false, {}, {}},
      {"a user's file beside", true, {{"notes.txt", "mine\n"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = root / "cases" / c.name;
    if (c.pulledBefore) {
      ASSERT_EQ(Cli({"pull", kMac, "-o", folder.string()}).exitCode, 0);
    }
    if (!c.planted.empty()) fs::create_directories(folder);
    for (const auto& [name, text] : c.planted) WriteFile(folder / name, text);
    const std::map<std::string, std::string> before =
        fs::exists(folder) ? FilesOf(folder) : std::map<std::string, std::string>{};

    const TRunResult pull = Cli({"pull", kMac, "-o", folder.string()});
    if (c.refused.empty()) {
      EXPECT_EQ(pull.exitCode, 0) << pull.err;
      EXPECT_EQ(ConfigurationOf(folder).size(), deviceFiles.size() + c.planted.count("notes.txt"));
      continue;
    }
    EXPECT_EQ(pull.exitCode, 1) << pull.out;
    for (const std::string& name : c.refused) EXPECT_NE(pull.err.find(name), std::string::npos) << pull.err;
    EXPECT_NE(pull.err.find("--force"), std::string::npos) << pull.err;
    EXPECT_EQ(FilesOf(folder), before) << "nothing written";

    const TRunResult forced = Cli({"pull", kMac, "-o", folder.string(), "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(ConfigurationOf(folder), deviceFiles);
    // Recorded now: the next pull goes ahead.
    EXPECT_EQ(Cli({"pull", kMac, "-o", folder.string()}).exitCode, 0);
  }
}

// With --force, a file the pull cannot write (a folder of its name in the
// way) still leaves every file as it was, removals included.
TEST_F(PullFolderNetnsTest, AForcedPullThatCannotWriteAFileChangesNothing) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  fs::create_directories(tool / "system.yaml" / "inside");
  WriteFile(tool / "network.yaml", "old: network\n");
  WriteFile(tool / "stale.yaml", "old: stale\n");
  const std::map<std::string, std::string> before = FilesOf(tool);
  const TRunResult pull = Cli({"pull", kMac, "-o", tool.string(), "--force"});
  EXPECT_EQ(pull.exitCode, 1) << pull.out;
  EXPECT_NE(pull.err.find("system.yaml"), std::string::npos) << pull.err;
  EXPECT_EQ(FilesOf(tool), before);
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(tool)) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 3u) << "a staged file left behind";
}

// A link planted as device.json in a shared fleet folder would have the
// pull overwrite whatever it points at.
TEST_F(PullFolderNetnsTest, DeviceJsonIsNeverWrittenThroughAPlantedLink) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  WriteFile(root / "victim", "precious\n");
  const fs::path fleet = root / "fleet";
  const fs::path folder = fleet / "ZKV-LM-D_02-00-00-00-00-01";
  fs::create_directories(folder);
  fs::create_symlink(root / "victim", folder / "device.json");
  const TRunResult pull = Cli({"pull", "--all", "-o", fleet.string(), "--discover-ms", "500"});
  EXPECT_EQ(pull.exitCode, 1) << pull.out;
  EXPECT_NE(pull.out.find("device.json: it is a symbolic link"), std::string::npos) << pull.out;
  EXPECT_EQ(ReadFile(root / "victim"), "precious\n");
  EXPECT_TRUE(fs::is_symlink(folder / "device.json"));
  EXPECT_FALSE(fs::exists(folder / "network.yaml"));
}

// A device named ".x" would get a hidden folder that push --all passes over.
TEST_F(PullFolderNetnsTest, NoDeviceGetsAHiddenFolderAndPushAllSaysWhatItSkips) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice({"--name", ".ZKV-hidden"});
  const fs::path fleet = root / "fleet";
  const TRunResult pull = Cli({"pull", "--all", "-o", fleet.string(), "--discover-ms", "500"});
  ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(fleet)) folders.push_back(entry.path().filename().string());
  EXPECT_EQ(folders, std::vector<std::string>{"_ZKV-hidden_02-00-00-00-00-01"});

  // One an older version hid, and a folder of the user's own.
  fs::copy(fleet / folders[0], fleet / ".ZKV-hidden_02-00-00-00-00-01");
  fs::create_directories(fleet / ".git");
  const TRunResult push = Cli({"push", "--all", fleet.string(), "--discover-ms", "500"});
  EXPECT_EQ(push.exitCode, 0) << push.err;
  for (const char* hidden : {".ZKV-hidden_02-00-00-00-00-01", ".git"}) {
    EXPECT_NE(push.out.find((fleet / hidden).string() + "\tskipped\thidden folder"), std::string::npos) << push.out;
  }
  EXPECT_NE(push.out.find((fleet / folders[0]).string() + "\tunchanged\t"), std::string::npos) << push.out;
}

// A backup says what happened: nothing was sent to a device that refused the login.
TEST_F(PullFolderNetnsTest, ASendRefusedAtLoginLeavesNoSentBackup) {
  SKIP_OUTSIDE_NAMESPACE();
  WriteFile(root / "good", "s3cret\n");
  WriteFile(root / "bad", "guess\n");
  auto sim = StartDevice({"--auth", "admin:" + (root / "good").string()});
  PullAndEdit();
  const TRunResult wrong =
      Cli({"push", kMac, tool.string(), "--login", "admin", "--password-file", (root / "bad").string()});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.out.find("backup of the sent configuration"), std::string::npos) << wrong.out;
  EXPECT_EQ(Backups("sent"), 0u);
  EXPECT_EQ(Backups("downloaded"), 1u);

  const TRunResult good =
      Cli({"push", kMac, tool.string(), "--login", "admin", "--password-file", (root / "good").string()});
  ASSERT_EQ(good.exitCode, 0) << good.err;
  EXPECT_NE(good.out.find("backup of the sent configuration: "), std::string::npos) << good.out;
  EXPECT_EQ(Backups("sent"), 1u);
}

}  // namespace
}  // namespace zkv::netns
