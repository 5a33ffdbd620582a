// zkv-cli pull, push and exec against zkv-devsim over real broadcasts on
// port 7667, in a private network namespace (scripts/in-netns.sh).
#include <gtest/gtest.h>

#include "exchange_fixture.h"

namespace zkv::netns {
namespace {

using namespace std::chrono_literals;

TEST_F(ExchangeNetnsTest, PullSavesTheDevicesFilesAndPushAppliesTheEdit) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  const TRunResult pull = Cli({"pull", kMac, "-o", tool.string()});
  ASSERT_EQ(pull.exitCode, 0) << pull.err;
  // The counts come from the fixture: the three names in kConfigFiles and the two lines of
  // commands.txt.
  EXPECT_NE(pull.out.find("configuration loaded: 3 file(s), 2 device command(s)"), std::string::npos) << pull.out;
  // Comparing bytes works here because the fixture stored the device's files in the form the tool
  // itself generates.
  for (const char* name : kConfigFiles) EXPECT_EQ(ReadFile(tool / name), ReadFile(device / name)) << name;
  EXPECT_TRUE(fs::exists(tool / "configurator.yaml"));

  WriteFile(tool / "network.yaml", Replace(ReadFile(tool / "network.yaml"), "mtu: 1500", "mtu: 9000"));
  // The pull named the device by its MAC and the push names it by its full device name; both must
  // find the same simulator.
  const TRunResult push = Cli({"push", kDevice, tool.string()});
  ASSERT_EQ(push.exitCode, 0) << push.err;
  // The two messages are searched as one string, so they must be adjacent lines in this order.
  EXPECT_NE(push.out.find("the device checks and applies the configuration\nconfiguration applied"), std::string::npos)
      << push.out;
  EXPECT_NE(ReadFile(device / "network.yaml").find("mtu: 9000"), std::string::npos);
  // Pulled again, the edit is there and every other byte as pushed.
  const fs::path again = root / "again";
  ASSERT_EQ(Cli({"pull", kMac, "-o", again.string()}).exitCode, 0);
  for (const char* name : kConfigFiles) EXPECT_EQ(ReadFile(again / name), ReadFile(device / name)) << name;
  // No partial file is left beside the real ones.
  for (const auto& entry : fs::directory_iterator(device)) {
    // A name with a leading dot counts as a leftover of an unfinished write.
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
  // The simulator is still running; its log is a file, so it can be read without stopping it.
  const std::string heard = sim->Err();
  EXPECT_NE(heard.find("%ZKVCatheFile:ICONS:icons.png:Icons:45%"), std::string::npos);
  EXPECT_NE(heard.find("%OkFileRecive"), std::string::npos);
  EXPECT_NE(heard.find("%OkConfigRecived"), std::string::npos);
}

// The device's files as their author wrote them (LF, comments, flow lists):
// a pull gives them byte for byte, and a push after one hand-edited line
// leaves the device with exactly the tool's folder.
TEST_F(ExchangeNetnsTest, APullKeepsTheDevicesBytesAndAPushSendsTheFolderAsItStands) {
  SKIP_OUTSIDE_NAMESPACE();
  const fs::path demo = fs::path(ZKV_SOURCE_DIR) / "examples/demo";
  // Replaces the generated files of the fixture with the demo files as they are. This has to
  // happen before the simulator starts and the pull reads them.
  for (const char* name : kConfigFiles) WriteFile(device / name, ReadFile(demo / name));
  auto sim = StartDevice();
  const TRunResult pull = Cli({"pull", kMac, "-o", tool.string()});
  ASSERT_EQ(pull.exitCode, 0) << pull.err;
  for (const char* name : kConfigFiles) EXPECT_EQ(ReadFile(tool / name), ReadFile(demo / name)) << name;
  EXPECT_EQ(ReadFile(tool / "configurator.yaml"), ReadFile(demo / "configurator.yaml"));

  const std::string edited = Replace(ReadFile(tool / "network.yaml"), "mtu: 1500", "mtu: 9000");
  WriteFile(tool / "network.yaml", edited);
  const TRunResult push = Cli({"push", kMac, tool.string()});
  ASSERT_EQ(push.exitCode, 0) << push.err;
  // Compared with the edited text itself, not only with the tool's folder, so a push that rewrote
  // both sides alike would still fail.
  EXPECT_EQ(ReadFile(device / "network.yaml"), edited);
  for (const char* name : kConfigFiles) EXPECT_EQ(ReadFile(device / name), ReadFile(tool / name)) << name;
}

TEST_F(ExchangeNetnsTest, ALoginIsCheckedAndTheRefusedOneChangesNothing) {
  SKIP_OUTSIDE_NAMESPACE();
  WriteFile(root / "good", "s3cret\n");
  WriteFile(root / "bad", "guess\n");
  auto sim = StartDevice({"--auth", "admin:" + (root / "good").string()});
  // This pull passes no login although the simulator was started with one: in this test only the
  // push has to authenticate.
  PullAndEdit();
  // The reference for both refused pushes. It is taken after the edit in the tool's folder, so an
  // accepted push would change the device's file and show up as a difference.
  const std::string before = ReadFile(device / "network.yaml");

  const TRunResult wrong = Cli({"push", kMac, tool.string(), "--login", "admin", "--password-file", (root / "bad").string()});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_NE(wrong.err.find("Ошибка авторизации"), std::string::npos) << wrong.err;
  EXPECT_EQ(ReadFile(device / "network.yaml"), before);

  // The password is right here, so only the login can be the cause. The percent sign separates the
  // fields of a message on the wire, and a login that contains it must be refused without any
  // change on the device.
  const TRunResult refused = Cli({"push", kMac, tool.string(), "--login", "ad%min", "--password-file", (root / "good").string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(ReadFile(device / "network.yaml"), before);

  const TRunResult good = Cli({"push", kMac, tool.string(), "--login", "admin", "--password-file", (root / "good").string()});
  ASSERT_EQ(good.exitCode, 0) << good.err;
  EXPECT_NE(ReadFile(device / "network.yaml").find("mtu: 9000"), std::string::npos);
  // The password is never printed, not even in the debug log.
  const TRunResult verbose = Cli({"push", kMac, tool.string(), "--login", "admin", "--password-file",
                                  (root / "good").string(), "--verbose"});
  // Success is checked too, so that the search below runs on the output of a push that really used
  // the password. Both streams are searched together.
  EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
  EXPECT_EQ((verbose.out + verbose.err).find("s3cret"), std::string::npos) << verbose.err;
}

TEST_F(ExchangeNetnsTest, ARebootIsFollowedUntilTheDeviceIsBack) {
  SKIP_OUTSIDE_NAMESPACE();
  // The device is away for 300 ms, so the push has to notice the reboot and wait for the return
  // before it can report success.
  auto sim = StartDevice({"--reboot", "--reboot-ms", "300"});
  PullAndEdit();
  const TRunResult push = Cli({"push", kMac, tool.string()});
  ASSERT_EQ(push.exitCode, 0) << push.err;
  // The success line must follow directly after the reboot line.
  EXPECT_NE(push.out.find("the device reboots\nconfiguration applied"), std::string::npos) << push.out;
}

TEST_F(ExchangeNetnsTest, AFailedServiceIsAFailedPush) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice({"--fail-service"});
  PullAndEdit();
  const TRunResult push = Cli({"push", kMac, tool.string()});
  EXPECT_EQ(push.exitCode, 1);
  EXPECT_NE(push.err.find("Ошибка при перезапуске сервиса"), std::string::npos) << push.err;
  // The error goes to standard error, and standard output must not claim success as well.
  EXPECT_EQ(push.out.find("configuration applied"), std::string::npos) << push.out;
}

TEST_F(ExchangeNetnsTest, DownloadsThatCannotCompleteEndInAnError) {
  SKIP_OUTSIDE_NAMESPACE();
  {
    // The block ends this simulator before the next command runs, so the unknown address below is
    // searched for with no device present.
    auto sim = StartDevice({"--no-package"});
    const auto start = std::chrono::steady_clock::now();
    const TRunResult pull = Cli({"pull", kMac, "-o", tool.string()});
    EXPECT_EQ(pull.exitCode, 1);
    EXPECT_NE(pull.err.find("did not send it"), std::string::npos) << pull.err;
    // A failed pull must not leave a configuration file that could be taken for a complete one.
    EXPECT_FALSE(fs::exists(tool / "network.yaml"));
    // The pull has to give up by itself when the package does not come; this limit catches a tool
    // that waits too long.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
    EXPECT_NE(sim->Err().find("%ErrorConfigNotRecived"), std::string::npos);
  }
  // A short timeout is enough, as nothing will answer for this address.
  const TRunResult unknown = Cli({"pull", "02:00:00:00:00:77", "-o", tool.string(), "--timeout-ms", "500"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("device not found: 02:00:00:00:00:77"), std::string::npos) << unknown.err;
}

TEST_F(ExchangeNetnsTest, DeviceCommandsRunByNumberOrCaption) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  // Numbers start at 1 and follow the order of commands.txt, so 2 is "Show uptime" and runs
  // uptime.
  const TRunResult byNumber = Cli({"exec", kMac, "2"});
  ASSERT_EQ(byNumber.exitCode, 0) << byNumber.err;
  EXPECT_NE(byNumber.out.find("\nexecuted: uptime\n"), std::string::npos) << byNumber.out;
  // The caption contains a space and is passed as one argument; it selects command 1.
  const TRunResult byCaption = Cli({"exec", kDevice, "Restart service"});
  ASSERT_EQ(byCaption.exitCode, 0) << byCaption.err;
  EXPECT_NE(byCaption.out.find("\nexecuted: systemctl restart zkv\n"), std::string::npos) << byCaption.out;
  const TRunResult missing = Cli({"exec", kMac, "3"});
  EXPECT_EQ(missing.exitCode, 1);
  // With two commands, 3 is out of range, and the error must list the valid numbers with their
  // captions.
  EXPECT_NE(missing.err.find("1 \"Restart service\", 2 \"Show uptime\""), std::string::npos) << missing.err;
}

// Three tools pull at once, two from one device and one from another with a
// different configuration: each gets its own device's files, never a package
// meant for another tool.
TEST_F(ExchangeNetnsTest, TwoToolsOnOneSegmentEachLoadTheirOwnDevice) {
  SKIP_OUTSIDE_NAMESPACE();
  const fs::path second = root / "second";
  fs::copy(device, second);
  // The two folders differ in this one name, which is what lets the comparisons below tell whose
  // files a tool received.
  WriteFile(second / "system.yaml", Replace(ReadFile(second / "system.yaml"), "zkv-cab-07", "zkv-cab-99"));
  auto first = StartDevice();
  // StartDevice would serve the first folder, so the second simulator is started directly with its
  // own folder and MAC address.
  auto other = StartDevices({"--config", second.string(), "--mac", "02:00:00:00:00:02", "--sender", "127.0.0.1"});
  for (int round = 0; round < 3; ++round) {
    // Each tool gets a new folder in each round, so files left by an earlier round cannot satisfy
    // the comparisons.
    const fs::path outA = root / ("a" + std::to_string(round));
    const fs::path outB = root / ("b" + std::to_string(round));
    const fs::path outC = root / ("c" + std::to_string(round));
    TChildProcess a({ZKV_CLI_PATH, "pull", kMac, "-o", outA.string()});
    TChildProcess b({ZKV_CLI_PATH, "pull", "02:00:00:00:00:02", "-o", outB.string()});
    TChildProcess c({ZKV_CLI_PATH, "pull", kMac, "-o", outC.string()});
    // All three pulls are under way before the first wait, which makes them share the segment.
    const TRunResult ra = a.Finish(false);
    const TRunResult rb = b.Finish(false);
    const TRunResult rc = c.Finish(false);
    ASSERT_EQ(ra.exitCode, 0) << ra.err;
    ASSERT_EQ(rb.exitCode, 0) << rb.err;
    ASSERT_EQ(rc.exitCode, 0) << rc.err;
    EXPECT_EQ(ReadFile(outA / "system.yaml"), ReadFile(device / "system.yaml"));
    // Tools a and c load the same device at the same time, so both must end with its complete
    // file.
    EXPECT_EQ(ReadFile(outC / "system.yaml"), ReadFile(device / "system.yaml"));
    EXPECT_EQ(ReadFile(outB / "system.yaml"), ReadFile(second / "system.yaml"));
  }
}

// With a tenth of the device's datagrams lost, every exchange ends in time,
// and a reported success always comes with the complete files.
TEST_F(ExchangeNetnsTest, LostDatagramsEndInAnErrorOrTheCompleteFiles) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice({"--drop", "10"});
  for (int round = 0; round < 5; ++round) {
    const fs::path out = root / ("drop" + std::to_string(round));
    const auto start = std::chrono::steady_clock::now();
    const TRunResult pull = Cli({"pull", kMac, "-o", out.string(), "--timeout-ms", "3000"});
    // The limit holds for a failed pull as well as a successful one: lost datagrams may cost the
    // result but must not leave the tool hanging.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    if (pull.exitCode != 0) {
      // Only 1 is accepted as a failure. A tool killed by a signal would give -1 and fail the test
      // instead of passing as a lost exchange.
      EXPECT_EQ(pull.exitCode, 1);
      EXPECT_FALSE(pull.err.empty());
      continue;
    }
    // Reached only after exit code 0, where a missing or shortened file counts as an error. No
    // round is required to succeed, since the losses are not under the test's control.
    for (const char* name : kConfigFiles) EXPECT_EQ(ReadFile(out / name), ReadFile(device / name)) << name;
  }
}

}  // namespace
}  // namespace zkv::netns
