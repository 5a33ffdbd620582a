// One discovery for a whole fleet: every device that answers within the
// time, those that --match selects, for the workers to take one each.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/device_options.h"
#include "protocol/device_list.h"

namespace zkv::cli {

// True when `match` is empty or the device's name or MAC holds it, in any letter case.
bool MatchesFleetFilter(const protocol::TDeviceRow& row, const std::string& match);

struct TFleetDiscovery {
  std::vector<protocol::TDeviceRow> rows;  // in the order they answered
  std::string instanceId;                  // the discovering session's: no worker may take it
};

// Listens for `window`, or until `enough` holds for what is listed; nothing
// (the reason printed) when the port cannot be listened on.
std::optional<TFleetDiscovery> DiscoverFleet(
    const TDeviceOptions& device, std::chrono::milliseconds window, const std::string& match,
    const std::function<bool(const std::vector<protocol::TDeviceRow>&)>& enough = {});

}  // namespace zkv::cli
