/*
 * Picks the MAC that names a device's backups and stores a configuration under it, turning the
 * store's result into one progress or error line. The result of the first function goes into the
 * second, which refuses to store anything without a MAC.
 */
#include "cli/device_backup.h"

#include <chrono>

#include "cli/cli_loading.h"
#include "cli/terminal_text.h"
#include "protocol/configuration_set.h"

namespace zkv::cli {

std::optional<compare::TMacAddress> MacOfDevice(const protocol::TDeviceRow& row, const std::string& asked) {
  if (auto mac = compare::ParseMac(row.mac)) return mac;
  return compare::ParseMac(asked);
}

bool BackUp(compare::TBackupStore& store, const std::optional<compare::TMacAddress>& mac, compare::TBackupKind kind,
            TConfigurationSet& set, std::ostream& progress) {
  const std::string what = "the " + std::string(compare::KindWord(kind)) + " configuration";
  if (!mac) {
    PrintError("cannot back up " + what + ": the device's MAC is not readable; --no-backup goes on without a backup");
    return false;
  }
  const compare::TBackupResult result = store.Store(*mac, kind, set, std::chrono::system_clock::now());
  // A result that is neither written nor unchanged counts as a failure even without an error text;
  // the reason then reads "not written".
  if (result.error || (!result.written && !result.unchanged)) {
    PrintError("cannot back up " + what + ": " + result.error.value_or("not written") +
               "; --no-backup goes on without a backup");
    return false;
  }
  // After the check above, a result without a written path can only be an unchanged one.
  if (result.written) {
    progress << "backup of " << what << ": " << EscapeControls(result.written->string()) << std::endl;
  } else {
    progress << what << " equals the newest backup" << std::endl;
  }
  return true;
}

}  // namespace zkv::cli
