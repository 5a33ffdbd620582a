// zkv-cli push DEVICE DIR [--login L --password-file F] [--dry-run]
// [--no-validate] [--no-backup] [--backup-dir B] [--always] [--json]: sends
// the configuration files of DIR to the device and follows its stages until
// it reports the configuration applied, after the checks every send goes
// through (see checked_send.h). A device that already has these bytes is
// left alone ("unchanged") unless --always. The password never stands on the
// command line: it comes from a file or is typed without echo. With --all
// DIR: every device folder of DIR (fleet_commands.h).
#include <iostream>
#include <memory>
#include <string>

#include "cli/checked_send.h"
#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/fleet_commands.h"
#include "cli/push_report.h"
#include "cli/standard_output_diversion.h"

namespace zkv::cli {

namespace {

struct PushOptions {
  TSendOptions send;
  TFleetOptions fleet;
  std::string input;
  bool always = false;
  bool json = false;
};

}  // namespace

void RegisterPushCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PushOptions>();
  CLI::App* command = app.add_subcommand("push", "Send the configuration files of a folder to a device and apply them");
  AddSendOptions(*command, options->send);
  command->get_option("DEVICE")->required(false);
  command->add_option("DIR", options->input, "Folder with the configuration files (with --all: the device folders)");
  AddFleetOptions(*command, options->fleet);
  command->add_flag("--always", options->always, "Send even when the device already has this configuration");
  command->add_flag("--json", options->json,
                    "Print only the result on standard output, as [{\"device\", \"folder\", \"result\", \"reason\"}]");
  command->callback([options, command, &exitCode] {
    options->send.skipUnchanged = !options->always;
    if (options->fleet.all) {
      // The one folder given fills the first place, DEVICE's.
      if (!options->input.empty() || options->send.device.device.empty()) {
        throw CLI::ValidationError("push", "--all takes the folder of device folders alone: push --all DIR");
      }
      exitCode = RunPushAll(options->send, options->fleet, options->send.device.device, options->json);
      return;
    }
    if (options->send.device.device.empty() || options->input.empty()) {
      throw CLI::ValidationError("push", "give DEVICE DIR, or --all DIR");
    }
    if (!FleetOptionsAbsent(*command)) {
      throw CLI::ValidationError("push", "--match, --jobs and --discover-ms go with --all");
    }
    TSendOutcome outcome;
    {
      const TStandardOutputDiversion diversion(options->json);
      outcome = SendChecked(options->send, [&folder = options->input](TNetworkSession& session) {
        return LoadFolderToSend(session, folder);
      });
    }
    if (options->json) std::cout << PushReportJson({{options->send.device.device, options->input, outcome}}) << std::endl;
    exitCode = ExitCode(outcome.result);
  });
}

}  // namespace zkv::cli
