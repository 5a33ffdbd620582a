// What push and restore share: a configuration reaches a device only after
// the device's own was downloaded and backed up, the new one validated, its
// change set printed and a backup of it written, unless the user said
// otherwise (--no-validate, --no-backup) or asked to stop short (--dry-run).
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

#include "cli/backup_options.h"
#include "cli/device_options.h"
#include "cli/network_session.h"

namespace zkv::cli {

struct TSendOptions {
  TDeviceOptions device;
  TBackupOptions backup;
  std::string login;
  std::string passwordFile;
  bool dryRun = false;
  bool noValidate = false;
};

// The device options and everything TSendOptions holds.
void AddSendOptions(CLI::App& command, TSendOptions& options);

// Replaces the session's downloaded configuration with the one to send;
// false after printing why.
using TLoadToSend = std::function<bool(TNetworkSession& session)>;

// Runs the whole send; the process exit code (0 only when the device reports
// the configuration applied, or after a dry run that got to the change set).
int SendChecked(const TSendOptions& options, const TLoadToSend& load);

}  // namespace zkv::cli
