// The tool's side of the transport: its instance identifier, the address it
// sends from, and the last text it sent, whose echo the receiver drops.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "protocol/message_sender.h"
#include "protocol/udp_sender.h"

namespace zkv::protocol {

class TTransport : public IMessageSender {
 public:
  TTransport(std::string instanceId, std::string senderAddress, TUdpSender sender = TUdpSender());

  const std::string& InstanceId() const { return instanceId_; }
  std::string SenderAddress() const;
  void SetSenderAddress(std::string address);

  // Read by the receiving thread while the main thread sends.
  std::string LastSentText() const;
  bool IsLastSentText(std::string_view text) const;

  TSendError SendBroadcast(const std::string& message) override;
  TSendError SendStreamBroadcast(std::string_view data) override;

 private:
  const std::string instanceId_;
  TUdpSender sender_;
  mutable std::mutex mutex_;
  std::string senderAddress_;
  std::string lastSentText_;
};

}  // namespace zkv::protocol
