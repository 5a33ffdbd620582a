// pull --all and push --all: every device of the segment, or every device
// folder of a fleet folder, in worker processes (device_workers.h), one
// report line per device as it ends, a summary, and a progress line on a
// terminal.
#pragma once

#include <string>

#include "cli/checked_send.h"
#include "cli/device_options.h"
#include "cli/fleet_options.h"

namespace zkv::cli {

// Saves every listed device into OUTPUT/<NAME>_<MAC>/ with its device.json,
// as a pull does (pulled_folder.h; `force`: --force); 0 only when every
// device was saved.
int RunPullAll(const TDeviceOptions& device, const TFleetOptions& fleet, const std::string& output, bool force);

// Sends every device folder of `folder` to its device (unchanged ones not
// unless --always); 0 only when every device ended unchanged or applied.
int RunPushAll(const TSendOptions& send, const TFleetOptions& fleet, const std::string& folder, bool json);

}  // namespace zkv::cli
