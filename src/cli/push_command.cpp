// zkv-cli push DEVICE DIR [--login L --password-file F] [--dry-run]
// [--no-validate] [--no-backup] [--backup-dir B] [--always] [--json]: sends
// the configuration files of DIR to the device and follows its stages until
// it reports the configuration applied, after the checks every send goes
// through (see checked_send.h). A device that already has these bytes is
// left alone ("unchanged") unless --always. The password never stands on the
// command line: it comes from a file or is typed without echo.
#include <iostream>
#include <memory>
#include <string>

#include "cli/checked_send.h"
#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/push_report.h"
#include "cli/standard_output_diversion.h"

namespace zkv::cli {

namespace {

struct PushOptions {
  TSendOptions send;
  std::string input;
  bool always = false;
  bool json = false;
};

bool LoadInput(TNetworkSession& session, const std::string& folder) {
  TFolderLoadReport report;
  if (auto error = session.Configuration().LoadFolder(folder, session.ConfigurationView(), &report)) {
    PrintError(*error);
    return false;
  }
  for (const TFolderLoadReport::Failure& failure : report.failedFiles) {
    PrintError("cannot load " + failure.path + " (code " + std::to_string(failure.code) + ")");
  }
  if (session.Configuration().Files().empty()) PrintError("no configuration file in " + folder);
  return report.failedFiles.empty() && !session.Configuration().Files().empty();
}

}  // namespace

void RegisterPushCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<PushOptions>();
  CLI::App* command = app.add_subcommand("push", "Send the configuration files of a folder to a device and apply them");
  AddSendOptions(*command, options->send);
  command->add_option("DIR", options->input, "Folder with the configuration files")->required();
  command->add_flag("--always", options->always, "Send even when the device already has this configuration");
  command->add_flag("--json", options->json,
                    "Print only the result on standard output, as [{\"device\", \"folder\", \"result\", \"reason\"}]");
  command->callback([options, &exitCode] {
    options->send.skipUnchanged = !options->always;
    TSendOutcome outcome;
    {
      const TStandardOutputDiversion diversion(options->json);
      outcome = SendChecked(options->send, [&folder = options->input](TNetworkSession& session) {
        return LoadInput(session, folder);
      });
    }
    if (options->json) std::cout << PushReportJson({{options->send.device.device, options->input, outcome}}) << std::endl;
    exitCode = ExitCode(outcome.result);
  });
}

}  // namespace zkv::cli
