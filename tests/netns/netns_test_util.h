// What the network tests share: the skip outside a namespace, starting
// simulators, and reading the tool's output.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace zkv::netns {

// Gives the tests a namespace guard, a line splitter and a launcher that waits for this text
// before handing back the simulator.
inline constexpr const char* kListening = "listening on UDP port 7667";

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body;
// static_assert(true) takes the caller's semicolon.
#define SKIP_OUTSIDE_NAMESPACE()                                                     \
  if (const char* reason = std::getenv("ZKV_NETNS_SKIP")) GTEST_SKIP() << reason; \
  static_assert(true)

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::unique_ptr<TChildProcess> StartDevices(std::vector<std::string> options) {
  options.insert(options.begin(), ZKV_DEVSIM_PATH);
  auto devices = std::make_unique<TChildProcess>(options);
  // EXPECT, since ASSERT needs a void function: after ten seconds without the text the caller
  // still gets the process.
  EXPECT_TRUE(devices->WaitForOutput(kListening, std::chrono::seconds(10))) << devices->Err();
  return devices;
}

}  // namespace zkv::netns
