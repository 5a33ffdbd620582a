// zkv-cli against a device that misbehaves (zkv-devsim's fault options):
// what it sends is checked before it counts, and nothing it does may make a
// command report a success the device did not confirm.
#include <gtest/gtest.h>

#include <algorithm>

#include "exchange_fixture.h"

namespace zkv::netns {
namespace {

using namespace std::chrono_literals;

using HostileDeviceNetnsTest = ExchangeNetnsTest;

// Each device reports success out of order, then its restart fails: the push fails.
TEST_F(HostileDeviceNetnsTest, SuccessOutOfOrderIsNotAnAppliedConfiguration) {
  SKIP_OUTSIDE_NAMESPACE();
  // The device writes the files before its restart fails: each case starts from the original.
  const std::string original = ReadFile(device / "network.yaml");
  for (const char* misbehaviour : {"--status-before-apply", "--ready-without-reboot", "--stale-status"}) {
    SCOPED_TRACE(misbehaviour);
    WriteFile(device / "network.yaml", original);
    // The last case's edit is not pulled over: a pull keeps an edited file.
    fs::remove_all(tool);
    auto sim = StartDevice({misbehaviour, "--fail-service"});
    PullAndEdit();
    const TRunResult push = Cli({"push", kMac, tool.string()});
    EXPECT_EQ(push.exitCode, 1) << push.out;
    EXPECT_EQ(push.out.find("configuration applied"), std::string::npos) << push.out;
    EXPECT_NE(push.err.find("Ошибка при перезапуске сервиса"), std::string::npos) << push.err;
    sim->Finish(true);
  }
}

// A record whose name a folder load would never read back (or would read as
// something else) refuses the whole package, naming the file, and nothing is written.
TEST_F(HostileDeviceNetnsTest, AFileNameAFolderLoadDoesNotReadRefusesThePackage) {
  SKIP_OUTSIDE_NAMESPACE();
  fs::create_directories(tool);
  WriteFile(tool / "keep.txt", "the user's notes\n");
  WriteFile(tool / ".bashrc", "the user's shell\n");
  for (const char* name : {"keep.txt", ".bashrc", ".yaml", "network.YAML", "configurator.yaml"}) {
    SCOPED_TRACE(name);
    auto sim = StartDevice({"--extra-file", name});
    const TRunResult pull = Cli({"pull", kMac, "-o", tool.string()});
    EXPECT_EQ(pull.exitCode, 1) << pull.out;
    EXPECT_NE(pull.err.find(std::string("\"") + name + "\""), std::string::npos) << pull.err;
    EXPECT_EQ(pull.err.find("did not send it"), std::string::npos) << pull.err;
    EXPECT_EQ(ReadFile(tool / "keep.txt"), "the user's notes\n");
    EXPECT_EQ(ReadFile(tool / ".bashrc"), "the user's shell\n");
    EXPECT_FALSE(fs::exists(tool / "network.yaml"));
    sim->Finish(true);
  }
}

// A file of the package that cannot be written (a folder of its name in the
// way) fails the pull before any file of the folder is replaced.
TEST_F(HostileDeviceNetnsTest, AFailedPullLeavesTheFolderAsItWas) {
  SKIP_OUTSIDE_NAMESPACE();
  fs::create_directories(tool / "system.yaml");
  WriteFile(tool / "network.yaml", "old: network\n");
  WriteFile(tool / "configurator.yaml", "old: rules\n");
  auto sim = StartDevice();
  const TRunResult pull = Cli({"pull", kMac, "-o", tool.string()});
  EXPECT_EQ(pull.exitCode, 1) << pull.out;
  EXPECT_NE(pull.err.find("system.yaml"), std::string::npos) << pull.err;
  EXPECT_EQ(ReadFile(tool / "network.yaml"), "old: network\n");
  EXPECT_EQ(ReadFile(tool / "configurator.yaml"), "old: rules\n");
  EXPECT_FALSE(fs::exists(tool / "services.yaml"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(tool)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"configurator.yaml", "network.yaml", "system.yaml"}));
}

// 8 million short lines: a package of a few dozen kilobytes that would take a
// gigabyte once loaded. The pull refuses it, saying why, well within the download time.
TEST_F(HostileDeviceNetnsTest, APackageThatWouldCostTooMuchOnceLoadedIsRefused) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice({"--bloat-lines", "8000000"});
  const auto start = std::chrono::steady_clock::now();
  const TRunResult pull = Cli({"pull", kMac, "-o", tool.string()});
  EXPECT_EQ(pull.exitCode, 1) << pull.out;
  EXPECT_NE(pull.err.find("too large to load"), std::string::npos) << pull.err;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_FALSE(fs::exists(tool / "network.yaml"));
  EXPECT_FALSE(fs::exists(tool / "bloat.yaml"));
}

// A device name holding a line break, tabs and terminal controls stays one
// harmless field of its own row.
TEST_F(HostileDeviceNetnsTest, DeviceTextReachesTheTerminalEscaped) {
  SKIP_OUTSIDE_NAMESPACE();
  const std::string name = "ZKV-A\n\x1b]0;owned\x07\tforged\t\r\x1b[2J";
  auto sim = StartDevice({"--name", name, "--host", "h\x1b[31m"});
  const TRunResult found = Cli({"discover", "--timeout-ms", "1000", "--expect", "1"});
  ASSERT_EQ(found.exitCode, 0) << found.err;
  const std::vector<std::string> rows = Lines(found.out);
  ASSERT_EQ(rows.size(), 1u) << found.out;
  EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), '\t'), 6) << rows[0];
  EXPECT_EQ(rows[0].rfind("ZKV-A\\n\\x1b]0;owned\\x07\\tforged\\t\\r\\x1b[2J\t", 0), 0u) << rows[0];
  for (const char c : found.out + found.err) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || c == '\n' || c == '\t') << static_cast<int>(byte);
  }
  // The command that names the device it found escapes it too.
  const TRunResult pull = Cli({"pull", kMac, "-o", tool.string()});
  EXPECT_EQ(pull.exitCode, 0) << pull.err;
  EXPECT_NE(pull.out.find("device ZKV-A\\n\\x1b]0;owned"), std::string::npos) << pull.out;
  for (const char c : pull.out + pull.err) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << int(c);
}

// Zlib bombs queued behind a device's answer cost the discovery nothing:
// nobody asked for them, and the deadline holds.
TEST_F(HostileDeviceNetnsTest, QueuedZlibBombsDoNotHoldADiscoveryPastItsTime) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevices({"--bombs", "12", "--sender", "127.0.0.1"});
  const auto start = std::chrono::steady_clock::now();
  const TRunResult found = Cli({"discover", "--timeout-ms", "1500"});
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(found.exitCode, 0) << found.err;
  EXPECT_EQ(Lines(found.out).size(), 1u) << found.out;
  // Inflating each bomb to the limit took a second or more; judged by its header, nothing.
  EXPECT_LT(took, 5s);
}

// A failure is printed once, with its reason.
TEST_F(HostileDeviceNetnsTest, FailuresArePrintedOnce) {
  SKIP_OUTSIDE_NAMESPACE();
  const auto count = [](const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  {
    auto sim = StartDevice({"--fail-service"});
    PullAndEdit();
    const TRunResult push = Cli({"push", kMac, tool.string()});
    EXPECT_EQ(push.exitCode, 1);
    EXPECT_EQ(count(push.err, "Ошибка при перезапуске сервиса"), 1u) << push.err;
  }
  // A device that never answers the download: the timeout.
  auto silent = StartDevices({"--sender", "127.0.0.1"});
  const TRunResult pull = Cli({"pull", kMac, "-o", (root / "silent").string()});
  EXPECT_EQ(pull.exitCode, 1);
  EXPECT_FALSE(pull.err.empty());
  EXPECT_EQ(Lines(pull.err).size(), 1u) << pull.err;
}

}  // namespace
}  // namespace zkv::netns
