// pull --all and push --all against a segment of simulated devices, each with
// its own folder (zkv-devsim --folder-per-device): every device saved into its
// own folder with the device's own bytes while several download at once, each
// device folder sent only where something changed, and every folder that
// cannot be matched to exactly one device reported and left alone.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "exchange_fixture.h"

namespace zkv::netns {
namespace {

// The device number becomes the last byte in two upper-case hex digits, so device 10 ends in 0A
// and device 24 in 18. The buffer holds exactly 17 characters and the terminator: a number above
// 255 would be cut short, 256 giving the same text as device 16.
std::string MacOf(int device) {
  char text[18];
  std::snprintf(text, sizeof text, "02:00:00:00:00:%02X", device);
  return text;
}

// Has to follow the naming pull --all uses itself, since the tests find saved folders only through
// it. Device 2 gives ZKV-LM-D_02-00-00-00-00-02: colons become dashes, and the "mac-" of the
// announced name is absent.
std::string FolderOf(int device) {
  std::string mac = MacOf(device);
  std::replace(mac.begin(), mac.end(), ':', '-');
  return "ZKV-LM-D_" + mac;
}

class FleetNetnsTest : public ExchangeNetnsTest {
 protected:
  // The options are taken by value so that the fleet's own flags can be appended after the
  // caller's fault options. The returned process is kept by each test, and some read its log
  // through Err().
  std::unique_ptr<TChildProcess> StartFleet(int count, std::vector<std::string> options = {}) {
    options.insert(options.end(), {"--count", std::to_string(count), "--folder-per-device"});
    return StartDevice(options);
  }

  // The folder a simulated device serves and replaces.
  fs::path DeviceFolder(int index) const {
    // Same dashed MAC as FolderOf but another prefix and parent: this is the simulator's side,
    // FolderOf the side that was pulled. Comparing the two shows what crossed the wire.
    std::string mac = MacOf(index);
    std::replace(mac.begin(), mac.end(), ':', '-');
    return device / ("device-" + mac);
  }

  // The modification time is kept beside the bytes so that a file rewritten with identical content
  // still counts as touched. Only the folder's top level is read.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> FilesOf(const fs::path& folder) const {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      files[entry.path().filename().string()] = {ReadFile(entry.path()), fs::last_write_time(entry.path())};
    }
    return files;
  }

  // The exit code is left to the caller, because some tests expect the pull to fail.
  TRunResult PullAll(const fs::path& out, std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"pull", "--all", "-o", out.string(), "--discover-ms", "500"};
    args.insert(args.end(), more.begin(), more.end());
    return Cli(args);
  }

  // folder name -> {result, reason}, from push --all --json.
  static std::map<std::string, std::pair<std::string, std::string>> Results(const TRunResult& run) {
    std::map<std::string, std::pair<std::string, std::string>> results;
    // With exceptions off, unparsable output yields a discarded value, which is not an array. The
    // test then fails with the raw output shown and gets an empty map instead of an exception.
    const nlohmann::json list = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_TRUE(list.is_array()) << run.out;
    if (!list.is_array()) return results;
    for (const nlohmann::json& entry : list) {
      // Pins the number of fields, so a field added to the report has to be added here knowingly.
      EXPECT_EQ(entry.size(), 4u) << entry.dump();
      // Keyed by the last path component, since the tests know folders by name. Two entries for
      // one folder would collapse into one here.
      results[fs::path(entry.value("folder", "")).filename().string()] = {entry.value("result", ""),
                                                                          entry.value("reason", "")};
    }
    return results;
  }
};

// Each device serves a system.yaml of its own: a package that reached the
// wrong worker would show as another device's bytes in a folder.
TEST_F(FleetNetnsTest, EachDeviceIsSavedWithItsOwnBytesWhileEightDownloadAtOnce) {
  SKIP_OUTSIDE_NAMESPACE();
  constexpr int kDevices = 24;
  auto sim = StartFleet(kDevices);
  // The added line is a YAML comment, so every system.yaml differs in bytes but not in settings.
  // The device folders are read here, so they must exist once StartFleet has returned.
  for (int i = 1; i <= kDevices; ++i) {
    const fs::path system = DeviceFolder(i) / "system.yaml";
    WriteFile(system, ReadFile(system) + "# device " + std::to_string(i) + "\r\n");
  }
  const fs::path out = root / "fleet";
  // 24 devices over 8 jobs is three times as many devices as workers, so workers have to be
  // reused, and a mix-up between one download and the next would show as well.
  const TRunResult pull = PullAll(out, {"--jobs", "8"});
  ASSERT_EQ(pull.exitCode, 0) << pull.err;
  EXPECT_EQ(pull.err.find('\r'), std::string::npos) << "no progress line off a terminal";
  const std::vector<std::string> lines = Lines(pull.out);
  // One row per device and the summary, 25 in all. It is an ASSERT because back() on an empty list
  // is undefined.
  ASSERT_EQ(lines.size(), kDevices + 1u) << pull.out;
  EXPECT_EQ(lines.back(), "24 of 24 device(s) saved");
  for (int i = 1; i <= kDevices; ++i) {
    const fs::path folder = out / FolderOf(i);
    // Searched for in the whole output because rows may come in any order while downloads overlap.
    // The closing newline makes the match cover the full path, not just its beginning.
    EXPECT_NE(pull.out.find("ZKV-LM-D_mac-" + MacOf(i) + "\tsaved\t" + folder.string() + "\n"), std::string::npos)
        << i << ": " << pull.out;
    for (const char* name : {"network.yaml", "services.yaml", "system.yaml", "configurator.yaml"}) {
      EXPECT_EQ(ReadFile(folder / name), ReadFile(DeviceFolder(i) / name)) << i << " " << name;
    }
    const nlohmann::json record = nlohmann::json::parse(ReadFile(folder / "device.json"), nullptr, false);
    EXPECT_EQ(record.value("identifier", ""), "ZKV-LM-D_mac-" + MacOf(i)) << i;
    EXPECT_EQ(record.value("mac", ""), MacOf(i));
    EXPECT_EQ(record.value("ip", ""), "127.0.0.1");
    EXPECT_EQ(record.value("host", ""), "zkv-device");
    EXPECT_EQ(record.value("hw", ""), "4100");
    EXPECT_EQ(record.value("fw", ""), "1.0");
    // The time differs on every run, so only its length is checked.
    EXPECT_EQ(record.value("time", "").size(), 20u) << record.dump();
  }
}

TEST_F(FleetNetnsTest, MatchSelectsByNameOrMacAndNothingMatchedIsAnError) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartFleet(4);
  struct Case {
    std::string match;
    std::vector<int> saved;
  };
  // "00:03" occurs only at the end of device 3's MAC, while "00:0" occurs in all four. The
  // lower-case "zkv-lm" finds ZKV-LM-D, so the match ignores case.
  const Case cases[] = {{"00:03", {3}}, {"00:0", {1, 2, 3, 4}}, {"zkv-lm", {1, 2, 3, 4}}, {"02:00:00:00:00:04", {4}}};
  for (const Case& c : cases) {
    // A folder per case, so that the listing below holds only what this match saved.
    const fs::path out = root / ("match-" + c.match);
    const TRunResult pull = PullAll(out, {"--match", c.match});
    EXPECT_EQ(pull.exitCode, 0) << c.match << ": " << pull.err;
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(out)) folders.push_back(entry.path().filename().string());
    // Directory order is unspecified. The expected list needs no sorting: device numbers ascend
    // and their hex text has a fixed width.
    std::sort(folders.begin(), folders.end());
    std::vector<std::string> expected;
    for (int i : c.saved) expected.push_back(FolderOf(i));
    EXPECT_EQ(folders, expected) << c.match;
  }
  // An empty selection must not pass as a successful pull of zero devices.
  const TRunResult none = PullAll(root / "none", {"--match", "no-such-device"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("no device answered whose name or MAC holds no-such-device"), std::string::npos) << none.err;
}

// A device that announces its configuration and never sends it: reported,
// nothing written for it, and the exit code says not everything was saved.
TEST_F(FleetNetnsTest, ADeviceThatSendsNothingIsReportedAndNothingIsWrittenForIt) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartFleet(2, {"--no-package"});
  const TRunResult pull = PullAll(root / "fleet", {"--jobs", "2"});
  EXPECT_EQ(pull.exitCode, 1);
  EXPECT_NE(pull.out.find(
                "ZKV-LM-D_mac-02:00:00:00:00:01\tfailed\tthe device announced its configuration but did not send it"),
            std::string::npos)
      << pull.out;
  EXPECT_NE(pull.out.find("0 of 2 device(s) saved"), std::string::npos) << pull.out;
  // push --all ties a folder to its device through device.json, so a leftover one would make a
  // failed download look like a saved device.
  EXPECT_FALSE(fs::exists(root / "fleet" / FolderOf(1) / "device.json"));
}

// The name is the device's own text: it cannot lead the folder out of DIR.
TEST_F(FleetNetnsTest, ADevicesNameCannotPlaceItsFolderOutsideTheChosenOne) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice({"--name", "ZKV/../../escaped"});
  const fs::path out = root / "a" / "fleet";
  const TRunResult pull = PullAll(out);
  EXPECT_EQ(pull.exitCode, 0) << pull.err;
  // Each slash becomes an underscore and the dots stay, which leaves a single path component.
  EXPECT_TRUE(fs::exists(out / "ZKV_.._.._escaped_02-00-00-00-00-01" / "device.json")) << pull.out;
  EXPECT_FALSE(fs::exists(root / "escaped_02-00-00-00-00-01"));
  std::size_t written = 0;
  // Joined to the output path as it stands, the name would resolve to root/a/escaped, next to
  // fleet. The count therefore covers all of root/a, not only the chosen folder.
  for (const auto& entry : fs::recursive_directory_iterator(root / "a")) written += entry.is_regular_file();
  EXPECT_EQ(written, 5u);  // the three files, the rules, device.json
}

// No simulator is started: these commands have to be rejected on their arguments alone. Exit code
// 2 keeps usage errors apart from 1, which the other tests see when the work itself fails.
TEST_F(FleetNetnsTest, UsageErrorsExitWithTwoBeforeAnythingIsSent) {
  SKIP_OUTSIDE_NAMESPACE();
  const std::string out = (root / "out").string();
  // Three kinds of mistake: --jobs out of bounds or not a number, an option that needs --all given
  // without it, and a MAC together with --all or neither of them.
  const std::vector<std::vector<std::string>> cases = {
      {"pull", "--all", "-o", out, "--jobs", "0"},
      {"pull", "--all", "-o", out, "--jobs", "65"},
      {"pull", "--all", "-o", out, "--jobs", "many"},
      {"push", "--all", out, "--jobs", "0"},
      {"push", "--all", out, "--jobs", "65"},
      {"pull", kMac, "-o", out, "--jobs", "2"},
      {"pull", kMac, "--all", "-o", out},
      {"pull", "-o", out},
      {"push", "--all", kMac, out},
      {"push", kMac, out, "--match", "x"},
      {"push", out},
  };
  for (const std::vector<std::string>& args : cases) {
    const TRunResult run = Cli(args);
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    EXPECT_EQ(run.exitCode, 2) << line << run.err;
    EXPECT_EQ(run.out, "") << line;
  }
  // Also a precondition of the last call, which gets past the argument check and fails with 1 only
  // because this folder does not exist.
  EXPECT_FALSE(fs::exists(root / "out"));
  // Within the bounds, --jobs is taken.
  EXPECT_EQ(Cli({"push", "--all", out, "--jobs", "64"}).exitCode, 1);  // no such folder, not a usage error
}

TEST_F(FleetNetnsTest, PushAllSendsOnlyWhatChangedAndReportsEveryFolder) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartFleet(4);
  const fs::path fleet = root / "fleet";
  ASSERT_EQ(PullAll(fleet).exitCode, 0);
  // Relies on the pulled file containing "mtu: 1500", the simulator's initial value.
  const auto edit = [&](int index, const std::string& mtu) {
    const fs::path file = fleet / FolderOf(index) / "network.yaml";
    WriteFile(file, Replace(ReadFile(file), "mtu: 1500", "mtu: " + mtu));
  };
  // The permitted range is 576..9216, so 9000 goes to the device while 99999 is stopped by
  // validation before sending. Devices 1 and 4 stay unedited.
  edit(2, "9000");
  edit(3, "99999");
  // Bad input beside the good folders.
  fs::create_directories(fleet / "no-record");
  // Cut-off JSON here and valid JSON with an empty MAC below are separate cases, each with its own
  // reason in the report.
  fs::create_directories(fleet / "not-json");
  WriteFile(fleet / "not-json" / "device.json", "{\"mac\": ");
  fs::create_directories(fleet / "no-mac");
  WriteFile(fleet / "no-mac" / "device.json", "{\"identifier\": \"ZKV-LM-D_mac-\", \"mac\": \"\"}");
  // The copy's record is replaced with a MAC outside the fleet of four. Left as copied, it would
  // claim device 1 and turn that folder's "unchanged" into a conflict.
  fs::copy(fleet / FolderOf(1), fleet / "gone");
  WriteFile(fleet / "gone" / "device.json", "{\"mac\": \"02:00:00:00:00:77\"}");
  // This copy keeps its device.json, so two folders claim device 4. Neither can be preferred, and
  // the original fails along with the copy.
  fs::copy(fleet / FolderOf(4), fleet / "copy-of-4");
  std::map<int, std::map<std::string, std::pair<std::string, fs::file_time_type>>> before;
  // Taken after the pull and before the push, so any later difference comes from the push.
  for (int i = 1; i <= 4; ++i) before[i] = FilesOf(DeviceFolder(i));

  const TRunResult push = Cli({"push", "--all", fleet.string(), "--json", "--jobs", "3", "--discover-ms", "1500"});
  // One folder was applied, yet a single failed or refused folder is enough for exit code 1.
  EXPECT_EQ(push.exitCode, 1) << push.err;
  const std::map<std::string, std::pair<std::string, std::string>> expected = {
      {FolderOf(1), {"unchanged", "the device has this configuration"}},
      {FolderOf(2), {"applied", "configuration applied"}},
      {FolderOf(3),
       {"refused",
        "1 validation error(s), the first: network.yaml interfaces:eth0:mtu: Конфигурация network.yaml, параметр "
        "interfaces:eth0:mtu - значение 99999 вне допустимого диапазона 576..9216; nothing sent, --no-validate sends "
        "anyway"}},
      {FolderOf(4),
       {"failed", "folders ZKV-LM-D_02-00-00-00-00-04, copy-of-4 all claim MAC 02-00-00-00-00-04: none sent"}},
      {"copy-of-4",
       {"failed", "folders ZKV-LM-D_02-00-00-00-00-04, copy-of-4 all claim MAC 02-00-00-00-00-04: none sent"}},
      {"gone", {"failed", "the device 02:00:00:00:00:77 did not answer"}},
      {"no-record", {"failed", "no device.json"}},
      {"not-json", {"failed", "device.json is not valid JSON"}},
      {"no-mac", {"failed", "device.json names no MAC"}},
  };
  // Comparing whole maps also catches a folder that is missing from the report or one that should
  // not be in it.
  EXPECT_EQ(Results(push), expected) << push.out;
  EXPECT_NE(push.err.find("9 device folder(s): 1 applied, 6 failed, 1 refused, 1 unchanged"), std::string::npos)
      << push.err;
  EXPECT_NE(ReadFile(DeviceFolder(2) / "network.yaml").find("mtu: 9000"), std::string::npos);
  for (int i : {1, 3, 4}) EXPECT_EQ(FilesOf(DeviceFolder(i)), before[i]) << "device " << i << " got something";
  const std::string log = sim->Err();
  // Equal first and last positions mean at most one occurrence, and they are equal too when there
  // is none. The next check proves that the one write happened, and to device 2.
  EXPECT_EQ(log.find("configuration written"), log.rfind("configuration written")) << "one device written";
  EXPECT_NE(log.find("configuration written: 3 file(s) for ZKV-LM-D_mac-02:00:00:00:00:02"), std::string::npos) << log;

  // Again for the applied device alone: nothing left to send. A folder
  // whose device.json cannot be read may be any device's, so it stays reported.
  const TRunResult again = Cli({"push", "--all", fleet.string(), "--match", "00:02", "--discover-ms", "1500"});
  EXPECT_EQ(again.exitCode, 1) << again.err;
  EXPECT_NE(again.out.find(FolderOf(2) + "\tunchanged\t"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("no-record\tfailed\tno device.json"), std::string::npos) << again.out;
  for (int i : {1, 3, 4}) EXPECT_EQ(again.out.find(FolderOf(i)), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("4 device folder(s): 3 failed, 1 unchanged"), std::string::npos) << again.out;
}

// Packages of several workers cross on the wire at once: each reaches its own device.
TEST_F(FleetNetnsTest, EveryDeviceGetsItsOwnEditWhenAllAreSentAtOnce) {
  SKIP_OUTSIDE_NAMESPACE();
  // As many devices as jobs, so that all of them can be in flight together.
  constexpr int kDevices = 8;
  auto sim = StartFleet(kDevices);
  const fs::path fleet = root / "fleet";
  ASSERT_EQ(PullAll(fleet).exitCode, 0);
  for (int i = 1; i <= kDevices; ++i) {
    const fs::path file = fleet / FolderOf(i) / "network.yaml";
    // Values 9001 to 9008 are distinct and inside the permitted range, so validation lets them
    // through and a swapped package would be visible.
    WriteFile(file, Replace(ReadFile(file), "mtu: 1500", "mtu: " + std::to_string(9000 + i)));
  }
  const TRunResult push = Cli({"push", "--all", fleet.string(), "--jobs", "8", "--json"});
  EXPECT_EQ(push.exitCode, 0) << push.err;
  // This loop would pass on an empty report. The exit code above and the check of every device's
  // file below cover that case.
  for (const auto& [folder, result] : Results(push))
    EXPECT_EQ(result.first, "applied") << folder << ": " << result.second;
  for (int i = 1; i <= kDevices; ++i) {
    EXPECT_NE(ReadFile(DeviceFolder(i) / "network.yaml").find("mtu: " + std::to_string(9000 + i)), std::string::npos)
        << "device " << i;
  }
}

TEST_F(FleetNetnsTest, PushAllGivesTheDevicesStatusTextAndSendsAnywayWithAlways) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartFleet(2, {"--fail-service"});
  const fs::path fleet = root / "fleet";
  ASSERT_EQ(PullAll(fleet).exitCode, 0);
  // Nothing was edited, so "changed" comes from --always alone: the dry run reports what a real
  // push would send.
  const TRunResult dry = Cli({"push", "--all", fleet.string(), "--always", "--dry-run", "--json"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  for (const auto& [folder, result] : Results(dry)) EXPECT_EQ(result.first, "changed") << folder;
  // The simulator logs this text for each apply request, so its absence shows that the dry run
  // asked for nothing.
  EXPECT_EQ(sim->Err().find("WaitFORCFGCheckAndAply"), std::string::npos);

  const TRunResult push = Cli({"push", "--all", fleet.string(), "--always", "--json"});
  EXPECT_EQ(push.exitCode, 1) << push.err;
  const auto results = Results(push);
  // Stops here on a short report, since the loop below would otherwise pass without checking
  // anything.
  ASSERT_EQ(results.size(), 2u) << push.out;
  for (const auto& [folder, result] : results) {
    EXPECT_EQ(result.first, "failed") << folder;
    EXPECT_FALSE(result.second.empty()) << folder;
    // The reason has to be about the device, not about the tool's own worker processing.
    EXPECT_EQ(result.second.find("worker"), std::string::npos) << result.second;
  }
}

// A rules file differing from a device's is no change: push --all leaves
// every device alone, run after run, and a dry run of it writes nothing.
TEST_F(FleetNetnsTest, PushAllNeverSendsARulesFileAloneAndItsDryRunWritesNothing) {
  SKIP_OUTSIDE_NAMESPACE();
  constexpr int kDevices = 3;
  auto sim = StartFleet(kDevices);
  const fs::path fleet = root / "fleet";
  ASSERT_EQ(PullAll(fleet).exitCode, 0);
  for (int i = 1; i <= kDevices; ++i) {
    const fs::path rules = fleet / FolderOf(i) / "configurator.yaml";
    WriteFile(rules, ReadFile(rules) + "# local note\n");
  }
  // Both sides are recorded after the local edits. The comparison at the end then spans the dry
  // run and both pushes.
  const TTreeSnapshot devices = Snapshot(device);
  const TTreeSnapshot folders = Snapshot(fleet);

  // Even --always, which would send unchanged folders, must leave no trace together with
  // --dry-run.
  const TRunResult dry = Cli({"push", "--all", fleet.string(), "--dry-run", "--always", "--discover-ms", "1500"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(Snapshot(root / "data"), TTreeSnapshot()) << "a dry run kept a backup";
  // The second run shows that the first left nothing behind that would alter the outcome.
  for (const char* run : {"first", "second"}) {
    const TRunResult push = Cli({"push", "--all", fleet.string(), "--json", "--discover-ms", "1500"});
    EXPECT_EQ(push.exitCode, 0) << run << ": " << push.err;
    const auto results = Results(push);
    EXPECT_EQ(results.size(), static_cast<std::size_t>(kDevices)) << push.out;
    for (const auto& [folder, result] : results) {
      EXPECT_EQ(result.first, "unchanged") << run << ", " << folder << ": " << result.second;
      // The difference is still told to the user in the reason, although it does not count as a
      // change.
      EXPECT_NE(result.second.find("the rules differ from the device's; rules are not sent"), std::string::npos)
          << result.second;
    }
  }
  EXPECT_EQ(Snapshot(device), devices);
  EXPECT_EQ(Snapshot(fleet), folders);
  EXPECT_EQ(sim->Err().find("configuration written"), std::string::npos) << sim->Err();
}

}  // namespace
}  // namespace zkv::netns
