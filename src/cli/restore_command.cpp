// zkv-cli restore DEVICE BACKUP [--force] [the options of push]: sends a
// kept configuration (its path, or its name as `backups` lists it) back to
// the device, with the checks, backups, change set and stages of push. A
// damaged backup is refused before the network is touched, and so is one
// kept for another device unless --force says so. A backup the device
// already holds is not sent again unless --always.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "cli/checked_send.h"
#include "cli/cli_loading.h"
#include "cli/cli_view.h"
#include "cli/commands.h"
#include "compare/backup_store.h"
#include "compare/mac_address.h"
#include "protocol/configuration_set.h"
#include "validation/script_host.h"

namespace zkv::cli {

namespace {

struct RestoreOptions {
  TSendOptions send;
  std::string backup;
  bool force = false;
  bool always = false;
};

std::optional<std::filesystem::path> FindBackup(const compare::TBackupStore& store, const std::string& backup,
                                                const std::optional<compare::TMacAddress>& mac) {
  if (auto entry = store.Find(backup, mac)) return entry->file;
  if (auto entry = store.Find(backup, std::nullopt)) return entry->file;
  std::error_code ec;
  if (std::filesystem::is_regular_file(backup, ec)) return std::filesystem::path(backup);
  return std::nullopt;
}

// Whether the backup may go to the device asked for.
bool BelongsToDevice(const std::filesystem::path& file, const std::optional<compare::TMacAddress>& deviceMac,
                     bool force) {
  const std::optional<compare::TMacAddress> owner = compare::MacOfBackup(file);
  if (force || (owner && deviceMac && *owner == *deviceMac)) return true;
  PrintError(owner ? "the backup was kept for the device " + compare::FolderNameOf(*owner) +
                         ", not this one; --force sends it anyway"
                   : "the backup's device is not known from its folder; --force sends it anyway");
  return false;
}

int RunRestore(const RestoreOptions& options) {
  TScriptHost::Instance().Install();
  const compare::TBackupStore store(options.send.backup.Settings());
  const std::optional<compare::TMacAddress> deviceMac = compare::ParseMac(options.send.device.device);
  const std::optional<std::filesystem::path> file = FindBackup(store, options.backup, deviceMac);
  if (!file) {
    PrintError("no backup " + options.backup + " in " + options.send.backup.Settings().folder.string());
    return 1;
  }
  {
    // Read in full before the network is touched: a damaged backup is never half-sent.
    TCliView view;
    TConfigurationSet probe;
    if (auto error = compare::LoadBackup(*file, probe, view)) {
      PrintError(*error);
      return 1;
    }
  }
  if (!BelongsToDevice(*file, deviceMac, options.force)) return 1;
  const auto loadBackup = [&file](TNetworkSession& session) {
    if (auto error = compare::LoadBackup(*file, session.Configuration(), session.ConfigurationView())) {
      PrintError(*error);
      return false;
    }
    return true;
  };
  return ExitCode(SendChecked(options.send, loadBackup).result);
}

}  // namespace

void RegisterRestoreCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<RestoreOptions>();
  CLI::App* command = app.add_subcommand("restore", "Send a kept configuration back to a device and apply it");
  AddSendOptions(*command, options->send);
  command->add_option("BACKUP", options->backup, "Backup file: its path, or its name as `backups` lists it")
      ->required();
  command->add_flag("--force", options->force, "Send a backup kept for another device");
  command->add_flag("--always", options->always, "Send even when the device already has this configuration");
  command->callback([options, &exitCode] {
    // As push: a restore the device already holds sends nothing, so running it again is safe.
    options->send.skipUnchanged = !options->always;
    exitCode = RunRestore(*options);
  });
}

}  // namespace zkv::cli
