// A device in a namespace of its own behind a veth pair: the IP column shows
// the address the device's datagrams come from, not the loopback's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "child_process.h"

namespace zkv::netns {
namespace {

using namespace std::chrono_literals;

// Starts zkv-devsim (with `options`) in a namespace of its own at 10.77.0.2,
// joined to this one (10.77.0.1) by a veth pair.
std::unique_ptr<TChildProcess> StartFarDevice(const std::string& options) {
  // The device's namespace waits for its end of the pair, then configures it.
  const std::string deviceSide =
      "echo ready; while ! ip link show zkvdev >/dev/null 2>&1; do sleep 0.02; done;"
      " ip link set lo up && ip addr add 10.77.0.2/24 dev zkvdev && ip link set zkvdev up &&"
      " ip route add default dev zkvdev && exec \"$0\" --name ZKV-far --mac 02:00:00:00:0A:02 " + options;
  auto device = std::make_unique<TChildProcess>(std::vector<std::string>{"unshare", "-n", "sh", "-c", deviceSide, ZKV_DEVSIM_PATH});
  EXPECT_TRUE(device->WaitForOutput("ready", 10s)) << device->Err();
  const std::string toolSide = "ip link add zkvtool type veth peer name zkvdev netns " + std::to_string(device->Pid()) +
                               " && ip addr add 10.77.0.1/24 dev zkvtool && ip link set zkvtool up &&"
                               " ip route replace default dev zkvtool";
  EXPECT_EQ(std::system(toolSide.c_str()), 0);
  EXPECT_TRUE(device->WaitForOutput("listening on UDP port 7667", 10s)) << device->Err();
  return device;
}

TEST(VethNetnsTest, TheIpColumnShowsTheDevicesOwnAddress) {
  if (const char* reason = std::getenv("ZKV_NETNS_SKIP")) GTEST_SKIP() << reason;
  auto device = StartFarDevice("");
  ASSERT_FALSE(::testing::Test::HasFailure());

  const TRunResult run = RunToEnd({ZKV_CLI_PATH, "discover", "--json", "--sender", "10.77.0.1", "--timeout-ms", "1500"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json rows = nlohmann::json::parse(run.out);
  ASSERT_EQ(rows.size(), 1u) << run.out;
  EXPECT_EQ(rows[0].at("name"), "ZKV-far");
  EXPECT_EQ(rows[0].at("ip"), "10.77.0.2");
}

// The package is read from the address that announced it, here not the
// tool's own: pull and push work across the pair.
TEST(VethNetnsTest, PullAndPushReachADeviceBehindThePair) {
  if (const char* reason = std::getenv("ZKV_NETNS_SKIP")) GTEST_SKIP() << reason;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zkv-veth-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "device");
  // The push's backups stay in the test's folder, never in the user's home.
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  for (const char* name : {"configurator.yaml", "network.yaml", "system.yaml"}) {
    std::filesystem::copy_file(std::filesystem::path(ZKV_SOURCE_DIR) / "examples/demo" / name, root / "device" / name);
  }
  auto device = StartFarDevice("--config " + (root / "device").string());
  ASSERT_FALSE(::testing::Test::HasFailure());
  const TRunResult pull =
      RunToEnd({ZKV_CLI_PATH, "pull", "02:00:00:00:0A:02", "-o", (root / "tool").string(), "--sender", "10.77.0.1"});
  EXPECT_EQ(pull.exitCode, 0) << pull.err;
  EXPECT_NE(pull.out.find("at 10.77.0.2"), std::string::npos) << pull.out;
  const TRunResult push =
      RunToEnd({ZKV_CLI_PATH, "push", "02:00:00:00:0A:02", (root / "tool").string(), "--sender", "10.77.0.1", "--always"});
  EXPECT_EQ(push.exitCode, 0) << push.err;
  EXPECT_NE(push.out.find("configuration applied"), std::string::npos) << push.out;
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zkv::netns
