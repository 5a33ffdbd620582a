// What zkv-cli shows and keeps around a send, against zkv-devsim: the change
// set of diff and push --dry-run, the backups a push leaves, a restore that
// puts the device's files back byte for byte, and validation that stops an
// invalid value before it reaches the device.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "exchange_fixture.h"

namespace zkv::netns {
namespace {

// Runs the command line tool against a simulated device and checks three witnesses after each
// step: the files in the device's folder, the backups the tool lists, and the simulator's log. A
// test first records the device's files or plants backups, then runs diff, push or restore, and
// compares again. A command that must not send has to leave the files as recorded or the log
// without an apply request; one that must send is judged by the device's files. The expected
// change below matches the edit PullAndEdit makes, so the two have to stay in step.
constexpr const char* kMtuChange = "changed\tnetwork.yaml\tinterfaces:eth0:mtu\t1500\t9000\n";

// The removed and added lines of a unified diff.
std::vector<std::string> ChangedLines(const std::string& diff) {
  std::vector<std::string> changed;
  for (const std::string& line : Lines(diff)) {
    // The header lines have to go first: "--- a/network.yaml" also starts with "-" and would
    // otherwise count as a removed line.
    if (line.starts_with("---") || line.starts_with("+++")) continue;
    if (line.starts_with("-") || line.starts_with("+")) changed.push_back(line);
  }
  return changed;
}

// Adds two views of the state around a send: the device's folder read straight from disk, and the
// backups as the tool itself reports them.
class SafeApplyNetnsTest : public ExchangeNetnsTest {
 protected:
  // Every file of the device's folder by name.
  std::map<std::string, std::string> DeviceFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(device)) {
      // Takes in every entry, not just the YAML files, so comparing two of these maps also catches
      // a file that was added or removed.
      files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
  }

  // `backups DEVICE --json`, as kind -> file.
  std::multimap<std::string, std::string> Backups() const {
    const TRunResult listed = Cli({"backups", kMac, "--json"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // A multimap, because one kind can have several backups; the tests ask for count("sent") or
    // count("downloaded").
    std::multimap<std::string, std::string> kinds;
    for (const auto& entry : nlohmann::json::parse(listed.out)) {
      // Backups are filed under the MAC with dashes for colons. Another device's backup turning up
      // in the list fails here.
      EXPECT_EQ(entry["device"], "02-00-00-00-00-01");
      kinds.emplace(entry["kind"].get<std::string>(), entry["file"].get<std::string>());
    }
    return kinds;
  }
};

// Compares one pulled folder left alone and one with a single edit, through each output form of
// diff and then a dry run.
TEST_F(SafeApplyNetnsTest, DiffAndADryRunShowTheOneEditAndSendNothing) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  const std::map<std::string, std::string> before = DeviceFiles();
  const fs::path unedited = root / "unedited";
  ASSERT_EQ(Cli({"pull", kMac, "-o", unedited.string()}).exitCode, 0);
  PullAndEdit();

  // The exit code of diff carries its answer: 0 for equal, 1 for a difference, and 2 at the end of
  // this test, where no device answers.
  const TRunResult same = Cli({"diff", kMac, unedited.string()});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(same.out, "");

  const TRunResult text = Cli({"diff", kDevice, tool.string()});
  EXPECT_EQ(text.exitCode, 1) << text.err;
  // Position 0, not merely found: nothing may be printed ahead of the diff's header.
  EXPECT_EQ(text.out.find("--- a/network.yaml\n+++ b/network.yaml\n@@ "), 0u) << text.out;
  // Lines splits at the newline only, so the carriage return of the file's line endings stays in
  // the text. Seeing it on both sides shows that the edit changed the number and not the line
  // ending.
  EXPECT_EQ(ChangedLines(text.out), (std::vector<std::string>{"-    mtu: 1500\r", "+    mtu: 9000\r"})) << text.out;
  EXPECT_EQ(text.out.find("services.yaml"), std::string::npos) << text.out;

  const TRunResult params = Cli({"diff", kMac, tool.string(), "--params"});
  EXPECT_EQ(params.exitCode, 1) << params.err;
  EXPECT_EQ(params.out, std::string(kMtuChange) + "1 parameter in 1 file\n");

  const TRunResult json = Cli({"diff", kMac, tool.string(), "--json"});
  EXPECT_EQ(json.exitCode, 1) << json.err;
  const nlohmann::json changes = nlohmann::json::parse(json.out);
  EXPECT_EQ(changes["equal"], false);
  ASSERT_EQ(changes["parameters"].size(), 1u) << json.out;
  EXPECT_EQ(changes["parameters"][0]["path"], "interfaces:eth0:mtu");
  EXPECT_EQ(changes["files"].size(), 1u);

  // Unlike diff, a dry run exits with 0 although there are changes to show.
  const TRunResult dry = Cli({"push", kMac, tool.string(), "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_NE(dry.out.find(std::string(kMtuChange) + "1 parameter in 1 file\ndry run: nothing sent\n"), std::string::npos)
      << dry.out;
  EXPECT_EQ(dry.out.find("configuration sent"), std::string::npos) << dry.out;
  EXPECT_EQ(DeviceFiles(), before);
  EXPECT_EQ(sim->Err().find("WaitFORCFGCheckAndAply"), std::string::npos);  // never asked to apply
  // A diff and a dry run only look: they keep no backup.
  EXPECT_TRUE(Backups().empty());

  const TRunResult unreachable = Cli({"diff", "02:00:00:00:00:77", tool.string(), "--timeout-ms", "300"});
  EXPECT_EQ(unreachable.exitCode, 2);
  EXPECT_EQ(unreachable.out, "");
}

// Follows one value out and back: a push takes the MTU from 1500 to 9000, and restoring the
// downloaded backup takes it from 9000 to 1500.
TEST_F(SafeApplyNetnsTest, APushLeavesBothBackupsAndARestorePutsEveryFileBack) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  const std::map<std::string, std::string> before = DeviceFiles();
  PullAndEdit();

  const TRunResult push = Cli({"push", kMac, tool.string()});
  ASSERT_EQ(push.exitCode, 0) << push.err;
  // The change set has to be printed before the send. If it is missing, find gives npos, the
  // largest value, and the comparison fails as well.
  EXPECT_LT(push.out.find(kMtuChange), push.out.find("configuration sent")) << push.out;
  EXPECT_NE(ReadFile(device / "network.yaml").find("mtu: 9000"), std::string::npos);
  const std::multimap<std::string, std::string> kept = Backups();
  // Asserted rather than expected, because the result of find is dereferenced below and must not
  // be end().
  ASSERT_EQ(kept.count("downloaded"), 1u);
  ASSERT_EQ(kept.count("sent"), 1u);
  const fs::path downloaded = kept.find("downloaded")->second;
  EXPECT_EQ(downloaded.parent_path(), backups / "02-00-00-00-00-01");
  // The name starts with a timestamp of 20 characters, such as 2026-12-16T11-00-00Z, so what is
  // left from position 20 is the kind and the extension.
  EXPECT_EQ(downloaded.filename().string().substr(20), "-downloaded.quilm");

  // By the name `backups` lists, as a user types it.
  const TRunResult restore = Cli({"restore", kMac, downloaded.filename().string()});
  ASSERT_EQ(restore.exitCode, 0) << restore.err;
  EXPECT_NE(restore.out.find("changed\tnetwork.yaml\tinterfaces:eth0:mtu\t9000\t1500\n"), std::string::npos)
      << restore.out;
  EXPECT_NE(restore.out.find("configuration applied"), std::string::npos) << restore.out;
  EXPECT_NE(restore.out.find("backup of the sent configuration: "), std::string::npos) << restore.out;
  // The snapshot dates from before the push, so equality covers the whole round trip and every
  // file, not just the edited one.
  EXPECT_EQ(DeviceFiles(), before);

  // The same restore again: the device holds it, so nothing is sent.
  const std::size_t sentBefore = Backups().count("sent");
  const TRunResult again = Cli({"restore", kMac, downloaded.filename().string()});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("unchanged: nothing sent"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("configuration applied"), std::string::npos) << again.out;
  // Compared with the count taken just before this run, since the push and the first restore had
  // sent backups of their own.
  EXPECT_EQ(Backups().count("sent"), sentBefore);
}

TEST_F(SafeApplyNetnsTest, AnInvalidValueIsRefusedUnlessTheUserSaysOtherwise) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  const std::map<std::string, std::string> before = DeviceFiles();
  ASSERT_EQ(Cli({"pull", kMac, "-o", tool.string()}).exitCode, 0);
  // The demo's rules allow an MTU from 576 to 9216, so 99999 is well formed YAML that only
  // validation can turn down.
  WriteFile(tool / "network.yaml", Replace(ReadFile(tool / "network.yaml"), "mtu: 1500", "mtu: 99999"));

  const TRunResult refused = Cli({"push", kMac, tool.string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.out.find("network.yaml\tinterfaces:eth0:mtu\t"), std::string::npos) << refused.out;
  EXPECT_NE(refused.err.find("nothing sent"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out.find("configuration sent"), std::string::npos) << refused.out;
  EXPECT_EQ(DeviceFiles(), before);
  EXPECT_EQ(sim->Err().find("WaitFORCFGCheckAndAply"), std::string::npos);  // never asked to apply
  EXPECT_EQ(Backups().count("sent"), 0u);

  const TRunResult forced = Cli({"push", kMac, tool.string(), "--no-validate", "--no-backup"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_NE(ReadFile(device / "network.yaml").find("mtu: 99999"), std::string::npos);
  // Still zero although this push did send: here it is --no-backup that keeps the count down,
  // while above it was the refusal.
  EXPECT_EQ(Backups().count("sent"), 0u);
}

// Each is refused before the device is looked for; a device that answers
// and hears nothing shows it.
TEST_F(SafeApplyNetnsTest, ARestoreRefusesWhatCannotOrMustNotBeSent) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  const fs::path packed = root / "demo.quilm";
  ASSERT_EQ(Cli({"pack", (fs::path(ZKV_SOURCE_DIR) / "examples/demo").string(), "-o", packed.string()}).exitCode, 0);
  // Plants a copy of the valid package under a device's backup folder and returns its path. The
  // file name must be new in that folder, as copy_file fails on an existing target.
  const auto keep = [&](const std::string& folder, const std::string& name) {
    fs::create_directories(backups / folder);
    fs::copy_file(packed, backups / folder / name);
    return backups / folder / name;
  };
  // Cut to 100 bytes, the file keeps a proper name in the right device's folder, so only reading
  // its content can reveal the damage.
  fs::resize_file(keep("02-00-00-00-00-01", "2026-12-16T11-00-00Z-downloaded.quilm"), 100);
  const fs::path other = keep("02-00-00-00-00-02", "2026-12-16T09-00-00Z-sent.quilm");
  struct Case {
    std::string name;
    std::string backup;
    std::string error;
  };
  // Each error text is the part that tells the user what is wrong or how to go on; where the
  // backup is intact but not this device's, that is the --force option.
  const Case cases[] = {
      {"damaged", "2026-12-16T11-00-00Z-downloaded.quilm", "Error data corrupted."},
      {"another device's, by path", other.string(), "02-00-00-00-00-02"},
      {"another device's, by name", other.filename().string(), "--force"},
      {"kept outside the backups", packed.string(), "--force"},
      {"missing", "2026-12-16T12-00-00Z-sent.quilm", "no backup"},
  };
  for (const Case& c : cases) {
    const TRunResult run = Cli({"restore", kMac, c.backup});
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
  }
  EXPECT_EQ(sim->Err().find("WaitFORCFGCheckAndAply"), std::string::npos);  // never asked to apply
  // The other device's copy is not counted, because the list is asked for by this device's MAC.
  EXPECT_EQ(Backups().size(), 1u);  // the damaged one; nothing was downloaded

  // Told so, the other device's backup goes.
  const TRunResult forced = Cli({"restore", kMac, other.string(), "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  // The planted backup was packed from the demo folder, so the demo's own file is what the device
  // must now hold.
  EXPECT_EQ(ReadFile(device / "network.yaml"), ReadFile(fs::path(ZKV_SOURCE_DIR) / "examples/demo/network.yaml"));
}

}  // namespace
}  // namespace zkv::netns
