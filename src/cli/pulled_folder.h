// Saving a pull: the folder is made equal to the device. The configuration's
// files, its rules file and device.json are written, and the configuration
// files the device no longer has are removed, all in one all-or-nothing
// write. device.json keeps a hash of each file written, so the next pull can
// tell a file edited since from one it may replace. `pull` and `pull --all`
// both save through here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/device_folder_record.h"

namespace zkv {
class TConfigurationSet;
}

namespace zkv::cli {

// Saves `set` with its rules and `record` (its file hashes filled in here)
// into `folder`, created when missing. Every other "*.yaml" file of the folder
// is removed; files of any other name are left alone. Unless `force`, refuses
// (writing nothing) when a file to be replaced or removed differs from what
// the device sent and from what the last pull wrote, naming the files. An
// error text on failure; `removed` gets the names of the removed files.
std::optional<std::string> SavePull(TConfigurationSet& set, const std::filesystem::path& folder,
                                    TDeviceFolderRecord record, bool force, std::vector<std::string>& removed);

}  // namespace zkv::cli
