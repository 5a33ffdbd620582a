// What the receiving thread hands over, always on the main thread.
#pragma once

#include <string>

#include "protocol/udp_framing.h"

namespace zkv::protocol {

class IReceiverSink {
 public:
  virtual ~IReceiverSink() = default;
  // Offered first for every message that may be a compressed package; true
  // when it was one and has been dealt with.
  virtual bool OfferPackage(const TBytes& body, const std::string& sourceAddress) = 0;
  // A text that passed the receiver's filters; `sourceAddress` is the dotted
  // IPv4 address of the datagram that completed it.
  virtual void DispatchMessage(const std::string& text, const std::string& sourceAddress) = 0;
  // The port cannot be listened on; said once, after which nothing is received.
  virtual void ReportListenError(const std::string& systemText) = 0;
};

}  // namespace zkv::protocol
