// Receives what discovery lets through: texts from the device the tool is
// talking to (after the gate) and messages that may be packages.
#pragma once

#include <string>

#include "protocol/udp_framing.h"

namespace zkv::protocol {

class IDeviceMessageHandler {
 public:
  virtual ~IDeviceMessageHandler() = default;
  // `text` still begins with the device identifier (or its empty place) and "%".
  virtual void HandleDeviceMessage(const std::string& text, const std::string& sourceAddress) = 0;
  virtual bool OfferPackage(const TBytes& body, const std::string& sourceAddress) = 0;
};

}  // namespace zkv::protocol
