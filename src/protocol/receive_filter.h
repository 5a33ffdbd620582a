// The filters the receiving thread applies before any keyword is looked at.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "protocol/transport.h"

namespace zkv::protocol {

// True when the text names the protocol at all: "ZKV", "ЗКВ" or "mac", or is
// a device's "DeviceReadyToWork", which carries none of them.
bool MentionsProtocol(std::string_view text);

// The tool's filter: not empty, not its own last broadcast coming back, and
// naming the protocol. `transport` must outlive the filter.
std::function<bool(const std::string&)> ToolReceiveFilter(const TTransport& transport);

}  // namespace zkv::protocol
