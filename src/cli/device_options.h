// The options every command that talks to one device takes.
#pragma once

#include <CLI/CLI.hpp>

#include <chrono>
#include <string>

#include "protocol/local_addresses.h"

namespace zkv::cli {

struct TDeviceOptions {
  std::string device;  // identifier (name + "_mac-" + MAC) or MAC
  std::string sender = protocol::kAnyAddress;
  int timeoutMs = 10000;
  bool verbose = false;
  bool timings = false;
  // Not an option: the bulk commands give each worker its own (see device_workers.h).
  std::string instanceId;

  std::chrono::milliseconds Timeout() const { return std::chrono::milliseconds(timeoutMs); }
};

inline void AddDeviceOptions(CLI::App& command, TDeviceOptions& options) {
  command.add_option("DEVICE", options.device, "Device identifier (name_mac-MAC) or MAC")->required();
  command.add_option("--sender", options.sender, "Local IPv4 address to send from")->capture_default_str();
  command.add_option("--timeout-ms", options.timeoutMs, "How long to wait for the device at each stage")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  command.add_flag("--verbose", options.verbose, "Print the debug log on standard error");
  command.add_flag("--timings", options.timings, "Print how long the exchange took on standard error");
}

// Milliseconds since `start`, for --timings.
inline long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace zkv::cli
