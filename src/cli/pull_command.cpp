// zkv-cli pull DEVICE -o DIR [--force]: downloads the device's configuration
// and makes DIR equal to it: its files, the rules file with them and
// device.json are written, configuration files the device no longer has are
// removed (pulled_folder.h). With --all instead of DEVICE: every device of the
// segment (fleet_commands.h).
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/device_options.h"
#include "cli/fleet_commands.h"
#include "cli/network_session.h"
#include "cli/pulled_folder.h"
#include "cli/terminal_text.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

struct PullOptions {
  TDeviceOptions device;
  TFleetOptions fleet;
  std::string output;
  bool force = false;
};

// Steps run in a fixed order: listen, find the device, download, save. The first one that fails
// ends the run with 1, so the folder is not touched before a download has succeeded.
int RunPull(const PullOptions& options) {
  TScriptHost::Instance().Install();
  TNetworkSession session(options.device.sender, options.device.verbose);
  if (!session.Listen()) return 1;
  const std::optional<protocol::TDeviceRow> row = session.FindDevice(options.device.device, options.device.Timeout());
  if (!row) return 1;
  // Started after the device was found, so the printed time leaves out the search. A steady clock
  // is not moved by changes of the system time.
  const auto start = std::chrono::steady_clock::now();
  if (!session.Download(*row)) return 1;
  if (options.device.timings) std::cerr << "timing: request to loaded configuration " << MillisecondsSince(start) << " ms\n";
  std::vector<std::string> removed;
  if (auto error = SavePull(session.Configuration(), options.output, RecordOf(*row, std::chrono::system_clock::now()),
                            options.force, removed)) {
    PrintError(*error);
    return 1;
  }
  for (const std::string& name : removed) std::cout << "removed " << EscapeControls(name) << '\n';
  std::cout << "saved to " << EscapeControls(options.output) << std::endl;
  return 0;
}

}  // namespace

void RegisterPullCommand(CLI::App& app, int& exitCode) {
  // Shared with the callback, which runs after this function has returned; the parser writes into
  // these fields until then.
  auto options = std::make_shared<PullOptions>();
  CLI::App* command = app.add_subcommand("pull", "Download a device's configuration into a folder");
  AddDeviceOptions(*command, options->device);
  // The shared device options declare DEVICE; it is made optional here because --all goes without
  // it, and the callback checks its presence instead.
  command->get_option("DEVICE")->required(false);
  AddFleetOptions(*command, options->fleet);
  command->add_option("-o,--output", options->output, "Folder to save the files in")->required();
  command->add_flag("--force", options->force, "Replace or remove files edited since the last pull");
  command->callback([options, command, &exitCode] {
    // True when both or neither are given: with --all and a DEVICE both sides are true, with
    // neither both are false. Exactly one of them passes.
    if (options->fleet.all == !options->device.device.empty()) {
      throw CLI::ValidationError("pull", "give either DEVICE or --all");
    }
    // Refused rather than ignored, so that a --match without --all does not look as if it had an
    // effect.
    if (!options->fleet.all && !FleetOptionsAbsent(*command)) {
      throw CLI::ValidationError("pull", "--match, --jobs and --discover-ms go with --all");
    }
    exitCode = options->fleet.all ? RunPullAll(options->device, options->fleet, options->output, options->force)
                                  : RunPull(*options);
  });
}

}  // namespace zkv::cli
