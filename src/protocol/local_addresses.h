// The local IPv4 addresses a user can send from.
#pragma once

#include <string>
#include <vector>

namespace zkv::protocol {

inline constexpr const char* kAnyAddress = "0.0.0.0";
inline constexpr const char* kNoAddressFound = "No IP found";

// "0.0.0.0", then the host name's IPv4 addresses in resolver order, then the
// IPv4 address of every further interface that is up. On Linux a host name
// often resolves only to 127.0.1.1, and the user must be able to pick the
// interface that faces the devices. "No IP found" alone when the host name
// does not resolve and no interface has an address.
std::vector<std::string> LocalAddresses();

}  // namespace zkv::protocol
