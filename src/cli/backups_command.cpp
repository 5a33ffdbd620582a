// zkv-cli backups [DEVICE] [--json] [--backup-dir B]: the kept
// configurations of one device (a MAC or an identifier) or of all, newest
// first. No network: the backup folder alone is read.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/backup_options.h"
#include "cli/cli_loading.h"
#include "cli/commands.h"
#include "cli/node_json.h"
#include "cli/terminal_text.h"
#include "compare/backup_store.h"
#include "compare/mac_address.h"

namespace zkv::cli {

namespace {

// Filled by the command line parser and read by RunBackups once parsing has stored the values.
struct BackupsOptions {
  TBackupOptions backup;
  std::string device;
  bool json = false;
};

// Prints time, kind and file separated by tabs; a damaged backup gets a fourth column. The device
// is not a column of its own, unlike in the JSON.
void PrintLines(const std::vector<compare::TBackupEntry>& entries) {
  for (const compare::TBackupEntry& entry : entries) {
    // The folder holds files of whoever wrote there, so names are escaped too.
    std::cout << EscapeControls(entry.time) << '\t' << compare::KindWord(entry.kind) << '\t'
              << EscapeControls(entry.file.string()) << (entry.damaged ? "\tdamaged" : "") << '\n';
  }
  std::cout << std::flush;
}

void PrintJsonList(const std::vector<compare::TBackupEntry>& entries) {
  // Starts as an array, so that no backups print as an empty list and not as null.
  Json doc = Json::array();
  for (const compare::TBackupEntry& entry : entries) {
    Json item{{"device", entry.device},
              {"time", entry.time},
              {"kind", compare::KindWord(entry.kind)},
              {"file", entry.file.string()}};
    // Present only on damaged entries; a reader must take a missing key as false.
    if (entry.damaged) item["damaged"] = true;
    doc.push_back(std::move(item));
  }
  PrintJson(doc);
}

// Returns 2 for a device that cannot be parsed, before the store is opened, and 0 otherwise, even
// when nothing is found. Without a device `mac` stays empty, which lists every device.
int RunBackups(const BackupsOptions& options) {
  std::optional<compare::TMacAddress> mac;
  if (!options.device.empty()) {
    mac = compare::ParseMac(options.device);
    if (!mac) {
      PrintError("backups: " + options.device + " is neither a MAC nor a device identifier (NAME_mac-MAC)");
      return 2;
    }
  }
  const compare::TBackupStore store(options.backup.Settings());
  const std::vector<compare::TBackupEntry> entries = store.List(mac);
  if (options.json) {
    PrintJsonList(entries);
  } else {
    PrintLines(entries);
  }
  return 0;
}

}  // namespace

void RegisterBackupsCommand(CLI::App& app, int& exitCode) {
  // The parser keeps references to these fields and fills them after this function has returned.
  // The callback's copy of the pointer keeps them alive; `exitCode` is held by reference and must
  // outlive parsing.
  auto options = std::make_shared<BackupsOptions>();
  CLI::App* command = app.add_subcommand("backups", "List the kept configurations, newest first");
  command->add_option("DEVICE", options->device, "Device identifier (name_mac-MAC) or MAC; every device when left out");
  AddBackupFolderOption(*command, options->backup);
  command->add_flag("--json", options->json, "Print [{\"device\", \"time\", \"kind\", \"file\"}] instead of lines");
  command->callback([options, &exitCode] { exitCode = RunBackups(*options); });
}

}  // namespace zkv::cli
