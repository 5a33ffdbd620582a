// What the protocol logic needs to talk: the tool's broadcasts, which carry
// its instance identifier, and the data messages that follow some of them.
#pragma once

#include <string>
#include <string_view>

#include "protocol/udp_sender.h"

namespace zkv::protocol {

class IMessageSender {
 public:
  virtual ~IMessageSender() = default;
  // Sends InstanceId + "%" + message.
  virtual TSendError SendBroadcast(const std::string& message) = 0;
  virtual TSendError SendStreamBroadcast(std::string_view data) = 0;
};

}  // namespace zkv::protocol
