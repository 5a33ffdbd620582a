// A device in a namespace of its own behind a veth pair: the IP column shows
// the address the device's datagrams come from, not the loopback's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "child_process.h"

namespace zkv::netns {
namespace {

using namespace std::chrono_literals;

TEST(VethNetnsTest, TheIpColumnShowsTheDevicesOwnAddress) {
  if (const char* reason = std::getenv("ZKV_NETNS_SKIP")) GTEST_SKIP() << reason;
  // The device's namespace waits for its end of the pair, then configures it.
  const std::string deviceSide =
      "echo ready; while ! ip link show zkvdev >/dev/null 2>&1; do sleep 0.02; done;"
      " ip link set lo up && ip addr add 10.77.0.2/24 dev zkvdev && ip link set zkvdev up &&"
      " ip route add default dev zkvdev && exec \"$0\" --name ZKV-far --mac 02:00:00:00:0A:02";
  TChildProcess device({"unshare", "-n", "sh", "-c", deviceSide, ZKV_DEVSIM_PATH});
  ASSERT_TRUE(device.WaitForOutput("ready", 10s)) << device.Err();
  const std::string toolSide = "ip link add zkvtool type veth peer name zkvdev netns " + std::to_string(device.Pid()) +
                               " && ip addr add 10.77.0.1/24 dev zkvtool && ip link set zkvtool up &&"
                               " ip route replace default dev zkvtool";
  ASSERT_EQ(std::system(toolSide.c_str()), 0);
  ASSERT_TRUE(device.WaitForOutput("listening on UDP port 7667", 10s)) << device.Err();

  const TRunResult run = RunToEnd({ZKV_CLI_PATH, "discover", "--json", "--sender", "10.77.0.1", "--timeout-ms", "1500"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json rows = nlohmann::json::parse(run.out);
  ASSERT_EQ(rows.size(), 1u) << run.out;
  EXPECT_EQ(rows[0].at("name"), "ZKV-far");
  EXPECT_EQ(rows[0].at("ip"), "10.77.0.2");
}

}  // namespace
}  // namespace zkv::netns
