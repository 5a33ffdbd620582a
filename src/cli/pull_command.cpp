// zkv-cli pull DEVICE -o DIR: downloads the device's configuration and saves
// its files, the rules file with them, into DIR. With --all instead of
// DEVICE: every device of the segment (fleet_commands.h).
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/device_options.h"
#include "cli/fleet_commands.h"
#include "cli/network_session.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

struct PullOptions {
  TDeviceOptions device;
  TFleetOptions fleet;
  std::string output;
};

int RunPull(const PullOptions& options) {
  TScriptHost::Instance().Install();
  TNetworkSession session(options.device.sender, options.device.verbose);
  if (!session.Listen()) return 1;
  const std::optional<protocol::TDeviceRow> row = session.FindDevice(options.device.device, options.device.Timeout());
  if (!row) return 1;
  const auto start = std::chrono::steady_clock::now();
  if (!session.Download(*row)) return 1;
  if (options.device.timings) std::cerr << "timing: request to loaded configuration " << MillisecondsSince(start) << " ms\n";
  std::error_code ec;
  std::filesystem::create_directories(options.output, ec);
  if (auto error = session.Configuration().SaveAsFiles(options.output, true)) {
    PrintError(*error);
    return 1;
  }
  std::cout << "saved to " << options.output << std::endl;
  return 0;
}

}  // namespace

void RegisterPullCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PullOptions>();
  CLI::App* command = app.add_subcommand("pull", "Download a device's configuration into a folder");
  AddDeviceOptions(*command, options->device);
  command->get_option("DEVICE")->required(false);
  AddFleetOptions(*command, options->fleet);
  command->add_option("-o,--output", options->output, "Folder to save the files in")->required();
  command->callback([options, command, &exitCode] {
    if (options->fleet.all == !options->device.device.empty()) {
      throw CLI::ValidationError("pull", "give either DEVICE or --all");
    }
    if (!options->fleet.all && !FleetOptionsAbsent(*command)) {
      throw CLI::ValidationError("pull", "--match, --jobs and --discover-ms go with --all");
    }
    exitCode = options->fleet.all ? RunPullAll(options->device, options->fleet, options->output) : RunPull(*options);
  });
}

}  // namespace zkv::cli
