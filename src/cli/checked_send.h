// What push and restore share: a configuration reaches a device only after
// the device's own was downloaded and backed up, the new one validated
// against the device's rules and its change set printed, unless the user said
// otherwise (--no-validate, --no-backup) or asked to stop short (--dry-run,
// which writes nothing at all). A backup of what was sent is written once the
// device takes it: a send refused at login leaves none. What is compared,
// reported and sent is one thing: compare::PreviewSend.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

#include "cli/backup_options.h"
#include "cli/device_options.h"
#include "cli/network_session.h"
#include "cli/send_outcome.h"

namespace zkv::cli {

struct TSendOptions {
  TDeviceOptions device;
  TBackupOptions backup;
  std::string login;
  std::string passwordFile;
  bool dryRun = false;
  bool noValidate = false;
  // A configuration whose files the device already has, byte for byte, is
  // not sent (push without --always): automation may run the same push
  // every day. The rules never count: no send carries them.
  bool skipUnchanged = false;
  // False in a worker of push --all: a login the options do not give is a
  // failure, not a question on a terminal that several workers share.
  bool askOnTerminal = true;
};

// The device options and everything TSendOptions holds.
void AddSendOptions(CLI::App& command, TSendOptions& options);

// Replaces the session's downloaded configuration with the one to send;
// false after printing why.
using TLoadToSend = std::function<bool(TNetworkSession& session)>;

// The usual TLoadToSend: the configuration files of `folder`; false, after
// printing why, when one failed to load or there is none.
bool LoadFolderToSend(TNetworkSession& session, const std::string& folder);
// The same into any set, e.g. to try the folder before the network is touched.
bool LoadFolderToSend(TConfigurationSet& set, IConfigurationView& view, const std::string& folder);

// Runs the whole send: applied only when the device reports the
// configuration applied, changed after a dry run that got to the change set,
// unchanged when skipUnchanged found nothing to send; the reason is the last
// error printed (the device's status text for a failed apply). `found`: the
// device as a discovery already listed it, else it is looked for.
TSendOutcome SendChecked(const TSendOptions& options, const TLoadToSend& load,
                         const protocol::TDeviceRow* found = nullptr);

}  // namespace zkv::cli
