// The backup options of the commands that download, send or list
// configurations: where backups are kept, and the explicit choice to send
// without one.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "compare/backup_store.h"

namespace zkv::cli {

struct TBackupOptions {
  std::string folder;  // empty: the default folder
  bool skip = false;   // --no-backup

  compare::TBackupSettings Settings() const {
    compare::TBackupSettings settings = compare::TBackupSettings::Defaults();
    if (!folder.empty()) settings.folder = folder;
    return settings;
  }
};

inline void AddBackupFolderOption(CLI::App& command, TBackupOptions& options) {
  command.add_option("--backup-dir", options.folder,
                     "Folder of the backups (default $XDG_DATA_HOME/zkv-configurator/backups)");
}

inline void AddBackupOptions(CLI::App& command, TBackupOptions& options) {
  AddBackupFolderOption(command, options);
  command.add_flag("--no-backup", options.skip, "Write no backup (a send then goes ahead without one)");
}

}  // namespace zkv::cli
