/*
 * Builds the list of IPv4 addresses to choose from out of two lookups, the resolver's answer for
 * the host name and the interfaces that are up. Either lookup gives an empty list when it fails,
 * so the other can still fill the result. LocalAddresses merges them in that order without
 * repeats.
 */
#include "protocol/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>

namespace zkv::protocol {

namespace {

std::string Dotted(const sockaddr* address) {
  char text[INET_ADDRSTRLEN] = {};
  const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
  inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
  return text;
}

void AddOnce(std::vector<std::string>& list, const std::string& address) {
  if (std::find(list.begin(), list.end(), address) == list.end()) list.push_back(address);
}

std::vector<std::string> HostNameAddresses() {
  std::vector<std::string> found;
  char hostName[65] = {};
  // One byte less than the buffer is offered, so the zeroed last byte ends the name even when it
  // is cut.
  if (gethostname(hostName, sizeof hostName - 1) != 0) return found;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from returning each address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* results = nullptr;
  if (getaddrinfo(hostName, nullptr, &hints, &results) != 0) return found;
  for (const addrinfo* at = results; at != nullptr; at = at->ai_next) {
    if (at->ai_family == AF_INET) AddOnce(found, Dotted(at->ai_addr));
  }
  freeaddrinfo(results);
  return found;
}

std::vector<std::string> InterfaceAddresses() {
  std::vector<std::string> found;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return found;
  for (const ifaddrs* at = interfaces; at != nullptr; at = at->ifa_next) {
    // An interface without an address has a null ifa_addr, so that test must come before the
    // family is read.
    if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_INET) continue;
    if ((at->ifa_flags & IFF_UP) == 0) continue;
    AddOnce(found, Dotted(at->ifa_addr));
  }
  freeifaddrs(interfaces);
  return found;
}

}  // namespace

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> list;
  for (const std::string& address : HostNameAddresses()) AddOnce(list, address);
  for (const std::string& address : InterfaceAddresses()) AddOnce(list, address);
  if (list.empty()) return {kNoAddressFound};
  list.insert(list.begin(), kAnyAddress);
  return list;
}

}  // namespace zkv::protocol
