// What a send carries, against zkv-devsim. The rules file never travels, so
// a folder whose configurator.yaml alone differs from the device's holds the
// device's configuration: diff says equal and push leaves it alone, run after
// run. The change set diff and push print is what the device then receives.
// And the commands that only look (diff, push --dry-run, restore --dry-run)
// write and remove nothing: no backup, no pruning, nothing in the folders.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "exchange_fixture.h"

namespace zkv::netns {
namespace {

constexpr const char* kRulesNote = "the rules differ from the device's; rules are not sent";

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class OutgoingConfigurationNetnsTest : public ExchangeNetnsTest {
 protected:
  // What the simulator wrote into its folder, by its own log.
  static std::size_t Writes(const TChildProcess& sim) { return Count(sim.Err(), "configuration written"); }

  // The tool's folder as pulled, with a comment added to its rules file.
  void PullWithLocalRules() {
    const TRunResult pull = Cli({"pull", kMac, "-o", tool.string()});
    ASSERT_EQ(pull.exitCode, 0) << pull.err;
    WriteFile(tool / "configurator.yaml", ReadFile(tool / "configurator.yaml") + "# local note\n");
  }
};

TEST_F(OutgoingConfigurationNetnsTest, ARulesFileThatDiffersIsSaidOnceAndNeverSent) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  PullWithLocalRules();
  const TTreeSnapshot deviceBefore = Snapshot(device);

  const TRunResult diff = Cli({"diff", kMac, tool.string(), "--json"});
  EXPECT_EQ(diff.exitCode, 0) << diff.err;
  const nlohmann::json changes = nlohmann::json::parse(diff.out, nullptr, false);
  EXPECT_EQ(changes.value("equal", false), true) << diff.out;
  EXPECT_EQ(changes.value("rulesDiffer", false), true) << diff.out;
  EXPECT_EQ(Count(diff.err, kRulesNote), 1u) << diff.err;

  // Automation runs the same push every day: it never sends.
  for (const char* run : {"first", "second"}) {
    const TRunResult push = Cli({"push", kMac, tool.string()});
    EXPECT_EQ(push.exitCode, 0) << run << ": " << push.err;
    EXPECT_NE(push.out.find("unchanged: nothing sent"), std::string::npos) << run << ": " << push.out;
    EXPECT_EQ(push.out.find("configuration sent"), std::string::npos) << run << ": " << push.out;
    EXPECT_EQ(Count(push.out, kRulesNote), 1u) << run << ": " << push.out;
  }
  const TRunResult json = Cli({"push", kMac, tool.string(), "--json"});
  const nlohmann::json report = nlohmann::json::parse(json.out, nullptr, false);
  ASSERT_TRUE(report.is_array() && report.size() == 1) << json.out;
  EXPECT_EQ(report[0].value("result", ""), "unchanged") << json.out;
  EXPECT_NE(report[0].value("reason", "").find(kRulesNote), std::string::npos) << json.out;

  EXPECT_EQ(Snapshot(device), deviceBefore);
  EXPECT_EQ(Writes(*sim), 0u) << sim->Err();
  EXPECT_EQ(Count(sim->Err(), "WaitFORCFGCheckAndAply"), 0u);
}

// The folder's rules would allow an MTU the device's refuse: what is checked
// before a send is what the device will check it with.
TEST_F(OutgoingConfigurationNetnsTest, ValidationUsesTheDevicesRules) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  PullWithLocalRules();
  // eth0's MTU comes first in the demo's rules.
  WriteFile(tool / "configurator.yaml",
            Replace(ReadFile(tool / "configurator.yaml"), "cat_range: 576,9216", "cat_range: 576,99999"));
  WriteFile(tool / "network.yaml", Replace(ReadFile(tool / "network.yaml"), "mtu: 1500", "mtu: 20000"));
  const TTreeSnapshot deviceBefore = Snapshot(device);

  const TRunResult push = Cli({"push", kMac, tool.string(), "--json"});
  EXPECT_EQ(push.exitCode, 1) << push.err;
  const nlohmann::json report = nlohmann::json::parse(push.out, nullptr, false);
  ASSERT_TRUE(report.is_array() && report.size() == 1) << push.out;
  EXPECT_EQ(report[0].value("result", ""), "refused") << push.out;
  EXPECT_NE(push.err.find("20000"), std::string::npos) << push.err;
  EXPECT_NE(push.err.find(std::string(kRulesNote) + "; values are checked against the device's rules"),
            std::string::npos)
      << push.err;
  EXPECT_EQ(Snapshot(device), deviceBefore);
  EXPECT_EQ(Writes(*sim), 0u) << sim->Err();
}

TEST_F(OutgoingConfigurationNetnsTest, TheChangeSetIsWhatTheDeviceReceives) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  PullWithLocalRules();
  const std::string deviceRules = ReadFile(device / "configurator.yaml");
  WriteFile(tool / "network.yaml", Replace(ReadFile(tool / "network.yaml"), "mtu: 1500", "mtu: 9000"));
  const std::string change = "changed\tnetwork.yaml\tinterfaces:eth0:mtu\t1500\t9000\n";

  const TRunResult diff = Cli({"diff", kMac, tool.string(), "--params"});
  EXPECT_EQ(diff.exitCode, 1) << diff.err;
  EXPECT_EQ(diff.out, change + "1 parameter in 1 file\n");
  const TRunResult dryRun = Cli({"push", kMac, tool.string(), "--dry-run"});
  EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
  EXPECT_NE(dryRun.out.find(diff.out), std::string::npos) << dryRun.out;

  const TRunResult push = Cli({"push", kMac, tool.string()});
  EXPECT_EQ(push.exitCode, 0) << push.err;
  EXPECT_NE(push.out.find(diff.out), std::string::npos) << push.out;
  EXPECT_NE(push.out.find("configuration applied"), std::string::npos) << push.out;
  // Every file as it stands in the folder, byte for byte; the device keeps its own rules.
  for (const char* name : kConfigFiles) EXPECT_EQ(ReadFile(device / name), ReadFile(tool / name)) << name;
  EXPECT_EQ(ReadFile(device / "configurator.yaml"), deviceRules);
  EXPECT_EQ(Writes(*sim), 1u) << sim->Err();

  const TRunResult after = Cli({"diff", kMac, tool.string(), "--params"});
  EXPECT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(after.out, "no change: the configuration equals the device's\n");
  const TRunResult again = Cli({"push", kMac, tool.string()});
  EXPECT_NE(again.out.find("unchanged: nothing sent"), std::string::npos) << again.out;
  EXPECT_EQ(Writes(*sim), 1u) << sim->Err();
}

TEST_F(OutgoingConfigurationNetnsTest, CommandsThatOnlyLookWriteNothing) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  PullAndEdit();
  ASSERT_EQ(Cli({"push", kMac, tool.string()}).exitCode, 0);
  fs::path sent;
  for (const auto& entry : fs::recursive_directory_iterator(backups)) {
    if (entry.path().filename().string().ends_with("-sent.quilm")) sent = entry.path();
  }
  ASSERT_FALSE(sent.empty());
  // Changed on the device since: a download backup would be a new file.
  WriteFile(device / "network.yaml", Replace(ReadFile(device / "network.yaml"), "mtu: 9000", "mtu: 1400"));
  const fs::path edited = root / "edited";
  fs::copy(tool, edited);
  WriteFile(edited / "network.yaml", Replace(ReadFile(edited / "network.yaml"), "mtu: 9000", "mtu: 1280"));
  const std::size_t applies = Count(sim->Err(), "WaitFORCFGCheckAndAply");

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {"diff", {"diff", kMac, tool.string()}, 1},
      {"diff --json", {"diff", kMac, edited.string(), "--json"}, 1},
      {"push --dry-run", {"push", kMac, edited.string(), "--dry-run"}, 0},
      {"push --dry-run --always --json", {"push", kMac, tool.string(), "--dry-run", "--always", "--json"}, 0},
      {"restore --dry-run", {"restore", kMac, sent.filename().string(), "--dry-run"}, 0},
  };
  for (const Case& c : cases) {
    const TTreeSnapshot data = Snapshot(root / "data");
    const TTreeSnapshot folders = Snapshot(root);
    const TRunResult run = Cli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    EXPECT_EQ(Snapshot(root / "data"), data) << c.name << " wrote or removed a backup";
    EXPECT_EQ(Snapshot(root), folders) << c.name << " wrote into a folder";
  }
  EXPECT_EQ(Count(sim->Err(), "WaitFORCFGCheckAndAply"), applies);
}

}  // namespace
}  // namespace zkv::netns
