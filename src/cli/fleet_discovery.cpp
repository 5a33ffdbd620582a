/*
 * Listens for the devices that answer one discovery and returns those that pass the name or MAC
 * filter, along with the session's instance identifier, which the caller needs to keep workers
 * from taking it.
 */
#include "cli/fleet_discovery.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "cli/network_session.h"

namespace zkv::cli {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::vector<protocol::TDeviceRow> Matching(const protocol::TDeviceList& devices, const std::string& match) {
  std::vector<protocol::TDeviceRow> rows;
  for (const protocol::TDeviceRow& row : devices.Rows()) {
    if (MatchesFleetFilter(row, match)) rows.push_back(row);
  }
  return rows;
}

}  // namespace

// A part of the name or MAC is enough, in either case of letters: "LAB" matches "lab-north". MAC
// separators must be typed as the row has them.
bool MatchesFleetFilter(const protocol::TDeviceRow& row, const std::string& match) {
  if (match.empty()) return true;
  const std::string wanted = Lower(match);
  return Lower(row.name).find(wanted) != std::string::npos || Lower(row.mac).find(wanted) != std::string::npos;
}

std::optional<TFleetDiscovery> DiscoverFleet(
    const TDeviceOptions& device, std::chrono::milliseconds window, const std::string& match,
    const std::function<bool(const std::vector<protocol::TDeviceRow>&)>& enough) {
  TNetworkSession session(device.sender, device.verbose, std::cerr);
  if (!session.Listen()) return std::nullopt;
  if (session.Dispatcher().Discover()) return std::nullopt;
  std::size_t seen = 0;
  session.RunFor(window, [&] {
    const std::size_t listed = session.Dispatcher().Devices().Rows().size();
    // `enough` is asked again only when the number of rows has changed, and never for an empty
    // list; without it the whole window is used.
    if (!enough || listed == seen) return false;
    seen = listed;
    return enough(Matching(session.Dispatcher().Devices(), match));
  });
  return TFleetDiscovery{Matching(session.Dispatcher().Devices(), match), session.Dispatcher().InstanceId()};
}

}  // namespace zkv::cli
