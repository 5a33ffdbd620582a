// push against zkv-devsim when the device may already have the configuration:
// an unchanged one is not sent (automation repeats the same push daily),
// --always sends it anyway, and --json gives automation one result per
// device on standard output with everything else on standard error.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "exchange_fixture.h"

namespace zkv::netns {
namespace {

// The helpers measure a push by three separate traces: the device's files, the backups kept of
// what was sent, and the apply requests in the simulator's log. A push that sent nothing must
// leave all three as they were.
class IdempotentPushNetnsTest : public ExchangeNetnsTest {
 protected:
  // Every file of the device's folder with its bytes and modification time.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> DeviceFiles() const {
    // With the modification time included, writing the same bytes again is still seen as a change.
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(device)) {
      files[entry.path().filename().string()] = {ReadFile(entry.path()), fs::last_write_time(entry.path())};
    }
    return files;
  }

  // Before the first send the backup folder may not exist, and iterating over a missing folder
  // would throw, so that case counts as zero. Only names ending in -sent.quilm count; other files
  // kept there are ignored.
  std::size_t SentBackups() const {
    std::size_t count = 0;
    if (!fs::exists(backups)) return 0;
    for (const auto& entry : fs::recursive_directory_iterator(backups)) {
      if (entry.path().filename().string().ends_with("-sent.quilm")) ++count;
    }
    return count;
  }

  // Counts over the simulator's whole log since it started, so tests compare running totals, not
  // the requests of the latest push.
  std::size_t ApplyRequests(const TChildProcess& sim) const {
    std::size_t count = 0;
    for (std::size_t at = sim.Err().find("WaitFORCFGCheckAndAply"); at != std::string::npos;
         at = sim.Err().find("WaitFORCFGCheckAndAply", at + 1)) {
      ++count;
    }
    return count;
  }

  // The one entry of a --json report, checked for its shape.
  static nlohmann::json OnlyEntry(const TRunResult& run) {
    const nlohmann::json list = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_TRUE(list.is_array() && list.size() == 1) << run.out;
    // EXPECT does not leave the function, so without this return list[0] would be read from
    // something that is not a one-element array. The empty object lets callers fall back to their
    // defaults and fail normally.
    if (!list.is_array() || list.size() != 1) return nlohmann::json::object();
    const nlohmann::json& entry = list[0];
    EXPECT_EQ(entry.size(), 4u) << run.out;
    for (const char* key : {"device", "folder", "result", "reason"}) {
      EXPECT_TRUE(entry.contains(key) && entry[key].is_string()) << key << " in " << run.out;
    }
    return entry;
  }
};

TEST_F(IdempotentPushNetnsTest, WhatTheDeviceHasIsNotSentAgainUnlessAlways) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  ASSERT_EQ(Cli({"pull", kMac, "-o", tool.string()}).exitCode, 0);
  // The reference for "nothing sent": the push that follows must not even rewrite a file with
  // equal content.
  const auto before = DeviceFiles();

  const TRunResult same = Cli({"push", kMac, tool.string()});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_NE(same.out.find("unchanged: nothing sent"), std::string::npos) << same.out;
  EXPECT_EQ(same.out.find("configuration sent"), std::string::npos) << same.out;
  EXPECT_EQ(DeviceFiles(), before);
  EXPECT_EQ(ApplyRequests(*sim), 0u);
  EXPECT_EQ(SentBackups(), 0u);

  // One edit goes once; the same push again finds it there.
  WriteFile(tool / "network.yaml", Replace(ReadFile(tool / "network.yaml"), "mtu: 1500", "mtu: 9000"));
  const TRunResult edited = Cli({"push", kMac, tool.string()});
  EXPECT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_NE(edited.out.find("configuration applied"), std::string::npos) << edited.out;
  EXPECT_NE(ReadFile(device / "network.yaml").find("mtu: 9000"), std::string::npos);
  // A new reference is needed, since the apply has just replaced the device's files.
  const auto applied = DeviceFiles();
  const TRunResult again = Cli({"push", kMac, tool.string()});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("unchanged: nothing sent"), std::string::npos) << again.out;
  EXPECT_EQ(DeviceFiles(), applied);
  // Still one request after two pushes of the edit: the second found the device already holding
  // it.
  EXPECT_EQ(ApplyRequests(*sim), 1u);

  // The folder and the device are equal at this point, so only --always can cause this send, which
  // raises the total to 2.
  const TRunResult always = Cli({"push", kMac, tool.string(), "--always"});
  EXPECT_EQ(always.exitCode, 0) << always.err;
  EXPECT_NE(always.out.find("configuration applied"), std::string::npos) << always.out;
  EXPECT_EQ(ApplyRequests(*sim), 2u);
  EXPECT_EQ(SentBackups(), 2u);  // one per send, none for the pushes that sent nothing
}

// Standard output holds the report alone, whatever the result.
TEST_F(IdempotentPushNetnsTest, JsonReportsEachResultAndItsExitCode) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  ASSERT_EQ(Cli({"pull", kMac, "-o", tool.string()}).exitCode, 0);
  // Copies keep the three states side by side: the pulled folder stays equal to the device, one
  // copy has a valid edit and the other an MTU that validation rejects.
  const fs::path edited = root / "edited";
  const fs::path refused = root / "refused";
  fs::copy(tool, edited);
  fs::copy(tool, refused);
  WriteFile(edited / "network.yaml", Replace(ReadFile(edited / "network.yaml"), "mtu: 1500", "mtu: 9000"));
  WriteFile(refused / "network.yaml", Replace(ReadFile(refused / "network.yaml"), "mtu: 1500", "mtu: 99999"));
  // The first two args must be the device and the folder, in that order, because the loop compares
  // them with the report. Options come after them.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string result;
    std::string reason;  // a part of it
    int exitCode;
  };
  // The applied case has to stay last: it sets the device's MTU to 9000, after which the pulled
  // folder would no longer be "unchanged" nor the edited one "changed". It names the device by
  // kDevice instead of kMac.
  const Case cases[] = {
      {"unchanged", {kMac, tool.string()}, "unchanged", "has this configuration", 0},
      {"dry run", {kMac, edited.string(), "--dry-run"}, "changed", "dry run: nothing sent", 0},
      {"always, dry run", {kMac, tool.string(), "--always", "--dry-run"}, "changed", "dry run: nothing sent", 0},
      {"refused", {kMac, refused.string()}, "refused", "1 validation error(s)", 1},
      {"no such device",
       {"02:00:00:00:00:77", edited.string(), "--timeout-ms", "300"},
       "failed",
       "device not found: 02:00:00:00:00:77",
       1},
      {"no such folder", {kMac, (root / "missing").string()}, "failed", "missing", 1},
      {"applied", {kDevice, edited.string()}, "applied", "configuration applied", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"push", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TRunResult run = Cli(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    const nlohmann::json entry = OnlyEntry(run);
    // The report repeats the device and folder exactly as given on the command line, so automation
    // can match entries to its own input.
    EXPECT_EQ(entry.value("device", ""), c.args[0]) << c.name;
    EXPECT_EQ(entry.value("folder", ""), c.args[1]) << c.name;
    EXPECT_EQ(entry.value("result", ""), c.result) << c.name << ": " << run.err;
    EXPECT_NE(entry.value("reason", "").find(c.reason), std::string::npos) << c.name << ": " << run.out;
  }
  // Of the seven cases only the last reaches the device; the dry runs, the refusal and the
  // failures add no request.
  EXPECT_EQ(ApplyRequests(*sim), 1u);
  EXPECT_NE(ReadFile(device / "network.yaml").find("mtu: 9000"), std::string::npos);
}

// A device that refuses the configuration: its own status text is the reason.
TEST_F(IdempotentPushNetnsTest, JsonGivesTheDevicesStatusTextWhenTheApplyFails) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice({"--fail-service"});
  // The edit matters: an unchanged folder would not be sent, and the device would have nothing to
  // fail on.
  PullAndEdit();
  const TRunResult run = Cli({"push", kMac, tool.string(), "--json"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const nlohmann::json entry = OnlyEntry(run);
  EXPECT_EQ(entry.value("result", ""), "failed") << run.out;
  // Has to be checked apart from the next line, because searching for an empty reason succeeds in
  // any text.
  EXPECT_FALSE(entry.value("reason", "").empty()) << run.out;
  EXPECT_NE(run.err.find(entry.value("reason", "")), std::string::npos) << run.err;
}

}  // namespace
}  // namespace zkv::netns
