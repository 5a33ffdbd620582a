// zkv-cli diff DEVICE DIR [--params] [--json]: downloads the device's
// configuration and prints what sending the folder DIR would change, as a
// unified diff of the files (or the parameter list, or JSON). Exit codes as
// diff(1): 0 equal, 1 different, 2 trouble. Standard output holds the
// change set alone; progress goes to standard error. Read-only: nothing is
// written, no backup either. The change set is push's (compare::PreviewSend):
// what diff calls equal, push leaves unchanged.
#include <iostream>
#include <memory>
#include <string>

#include "cli/backup_options.h"
#include "cli/change_set_output.h"
#include "cli/checked_send.h"
#include "cli/cli_loading.h"
#include "cli/cli_view.h"
#include "cli/commands.h"
#include "cli/device_options.h"
#include "cli/network_session.h"
#include "compare/send_preview.h"
#include "protocol/configuration_set.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

constexpr int kTrouble = 2;

struct DiffOptions {
  TDeviceOptions device;
  std::string folder;
  bool params = false;
  bool json = false;
  TBackupOptions ignoredBackup;
};

int RunDiff(const DiffOptions& options) {
  TScriptHost::Instance().Install();
  {
    // Tried before the network is touched: a folder that does not load is trouble of its own.
    TCliView view;
    TConfigurationSet probe;
    if (!LoadFolderToSend(probe, view, options.folder)) return kTrouble;
  }
  TNetworkSession session(options.device.sender, options.device.verbose, std::cerr);
  if (!session.Listen()) return kTrouble;
  const std::optional<protocol::TDeviceRow> row = session.FindDevice(options.device.device, options.device.Timeout());
  if (!row || !session.Download(*row)) return kTrouble;
  // Loaded as push loads it, over what the device sent.
  const compare::TDeviceConfiguration downloaded = compare::DeviceConfigurationOf(session.Configuration());
  if (!LoadFolderToSend(session, options.folder)) return kTrouble;
  const compare::TSendPreview preview = compare::PreviewSend(session.Configuration(), downloaded, false);
  if (preview.rulesDiffer) std::cerr << compare::kRulesNotSent << std::endl;
  if (options.json) {
    PrintJson(SendPreviewJson(preview));
  } else if (options.params) {
    PrintParameterList(preview.changes);
  } else {
    PrintUnifiedText(preview.changes);
  }
  return preview.Unchanged() ? 0 : 1;
}

}  // namespace

void RegisterDiffCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<DiffOptions>();
  CLI::App* command =
      app.add_subcommand("diff", "Print what sending the folder DIR would change on a device (exit 0 equal, 1 differ)");
  AddDeviceOptions(*command, options->device);
  command->add_option("DIR", options->folder, "Folder with the configuration files")->required();
  // Taken as before so that scripts that pass them go on working; diff writes no backup.
  command->add_option("--backup-dir", options->ignoredBackup.folder, "Accepted and ignored: diff writes no backup");
  command->add_flag("--no-backup", options->ignoredBackup.skip, "Accepted and ignored: diff writes no backup");
  command->add_flag("--params", options->params, "Print the parameter list (kind, file, path, old, new)");
  command->add_flag("--json", options->json,
                    "Print {\"equal\", \"summary\", \"rulesDiffer\", \"files\": [...], \"parameters\": [...]} instead");
  command->callback([options, &exitCode] { exitCode = RunDiff(*options); });
}

}  // namespace zkv::cli
