// zkv-cli diff DEVICE DIR [--params] [--json]: downloads the device's
// configuration and prints what sending the folder DIR would change, as a
// unified diff of the files (or the parameter list, or JSON). Exit codes as
// diff(1): 0 equal, 1 different, 2 trouble. Standard output holds the
// change set alone; progress goes to standard error.
#include <iostream>
#include <memory>
#include <string>

#include "cli/backup_options.h"
#include "cli/change_set_output.h"
#include "cli/cli_loading.h"
#include "cli/cli_view.h"
#include "cli/commands.h"
#include "cli/device_backup.h"
#include "cli/device_options.h"
#include "cli/network_session.h"
#include "compare/change_set.h"
#include "compare/configuration_texts.h"
#include "protocol/configuration_set.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

constexpr int kTrouble = 2;

struct DiffOptions {
  TDeviceOptions device;
  TBackupOptions backup;
  std::string folder;
  bool params = false;
  bool json = false;
};

std::optional<compare::TConfigurationTexts> FolderTexts(const std::string& folder) {
  TCliView view;
  TConfigurationSet set;
  TFolderLoadReport report;
  if (auto error = set.LoadFolder(folder, view, &report)) {
    PrintError(*error);
    return std::nullopt;
  }
  for (const TFolderLoadReport::Failure& failure : report.failedFiles) {
    PrintError("cannot load " + failure.path + " (code " + std::to_string(failure.code) + ")");
  }
  if (!report.failedFiles.empty()) return std::nullopt;
  return compare::TextsOf(set);
}

int RunDiff(const DiffOptions& options) {
  TScriptHost::Instance().Install();
  // Before the network: a folder that does not load is trouble of its own.
  const std::optional<compare::TConfigurationTexts> wanted = FolderTexts(options.folder);
  if (!wanted) return kTrouble;
  TNetworkSession session(options.device.sender, options.device.verbose, std::cerr);
  if (!session.Listen()) return kTrouble;
  const std::optional<protocol::TDeviceRow> row = session.FindDevice(options.device.device, options.device.Timeout());
  if (!row || !session.Download(*row)) return kTrouble;
  if (!options.backup.skip) {
    // Nothing is sent here, so a backup that cannot be written is said and passed over.
    compare::TBackupStore store(options.backup.Settings());
    BackUp(store, MacOfDevice(*row, options.device.device), compare::TBackupKind::Downloaded,
           session.Configuration(), std::cerr);
  }
  const compare::TChangeSet changes = compare::BuildChangeSet(compare::TextsOf(session.Configuration()), *wanted);
  if (options.json) {
    PrintJson(ChangeSetJson(changes));
  } else if (options.params) {
    PrintParameterList(changes);
  } else {
    PrintUnifiedText(changes);
  }
  return changes.Empty() ? 0 : 1;
}

}  // namespace

void RegisterDiffCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<DiffOptions>();
  CLI::App* command =
      app.add_subcommand("diff", "Print what sending the folder DIR would change on a device (exit 0 equal, 1 differ)");
  AddDeviceOptions(*command, options->device);
  command->add_option("DIR", options->folder, "Folder with the configuration files")->required();
  AddBackupOptions(*command, options->backup);
  command->add_flag("--params", options->params, "Print the parameter list (kind, file, path, old, new)");
  command->add_flag("--json", options->json,
                    "Print {\"equal\", \"summary\", \"files\": [...], \"parameters\": [...]} instead");
  command->callback([options, &exitCode] { exitCode = RunDiff(*options); });
}

}  // namespace zkv::cli
