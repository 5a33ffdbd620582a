// Backing up a device's configuration from a command: the device's MAC as
// the tool formats it, and one line saying what was kept or why nothing was.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "compare/backup_store.h"
#include "compare/mac_address.h"
#include "protocol/device_list.h"

namespace zkv {
class TConfigurationSet;
}

namespace zkv::cli {

// The MAC the device row gives, else the one in what the user asked for.
// Backup folders are named from these bytes, never from the device's text.
std::optional<compare::TMacAddress> MacOfDevice(const protocol::TDeviceRow& row, const std::string& asked);

// Stores `set`, saying so on `progress`; false after printing on standard
// error why it could not be stored.
bool BackUp(compare::TBackupStore& store, const std::optional<compare::TMacAddress>& mac, compare::TBackupKind kind,
            TConfigurationSet& set, std::ostream& progress);

}  // namespace zkv::cli
