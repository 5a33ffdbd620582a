// Sends one framed message per call, on a socket of its own, to the limited
// broadcast address. Tool and device simulator both send through it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/udp_framing.h"

namespace zkv::protocol {

// The socket layer's text of a failed send; nothing when the send succeeded.
using TSendError = std::optional<std::string>;

struct TUdpDestination {
  std::string address = kBroadcastAddress;
  std::uint16_t port = kUdpPort;
};

class TUdpSender {
 public:
  explicit TUdpSender(TUdpDestination destination = {}) : destination_(std::move(destination)) {}

  TSendError SendText(const std::string& senderAddress, std::string_view text) const;
  TSendError SendData(const std::string& senderAddress, std::string_view data) const;

  // Asked once per datagram; true drops it unsent (fault tests of the simulator).
  void SetDropFilter(std::function<bool()> dropDatagram) { dropDatagram_ = std::move(dropDatagram); }

 private:
  TSendError SendMessage(const std::string& senderAddress, const TBytes& message) const;

  TUdpDestination destination_;
  std::function<bool()> dropDatagram_;
};

}  // namespace zkv::protocol
