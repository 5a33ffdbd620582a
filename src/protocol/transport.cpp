/*
 * Prefixes and sends broadcasts, sharing the sender address and the last text with the receiving
 * thread under one mutex.
 */
#include "protocol/transport.h"

namespace zkv::protocol {

TTransport::TTransport(std::string instanceId, std::string senderAddress, TUdpSender sender)
    : instanceId_(std::move(instanceId)), sender_(std::move(sender)), senderAddress_(std::move(senderAddress)) {}

std::string TTransport::SenderAddress() const {
  std::lock_guard lock(mutex_);
  return senderAddress_;
}

void TTransport::SetSenderAddress(std::string address) {
  std::lock_guard lock(mutex_);
  senderAddress_ = std::move(address);
}

std::string TTransport::LastSentText() const {
  std::lock_guard lock(mutex_);
  return lastSentText_;
}

bool TTransport::IsLastSentText(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return text == lastSentText_;
}

// Instance "A1" and message "hello" go out as "A1%hello". The lock is released before sending, so
// the receiving thread's echo check does not wait for the network.
TSendError TTransport::SendBroadcast(const std::string& message) {
  const std::string text = instanceId_ + "%" + message;
  std::string from;
  {
    std::lock_guard lock(mutex_);
    // Stored before sending: the echo can arrive before sendto returns.
    lastSentText_ = text;
    from = senderAddress_;
  }
  return sender_.SendText(from, text);
}

// Stream data gets no prefix and leaves lastSentText_ as it was.
TSendError TTransport::SendStreamBroadcast(std::string_view data) {
  return sender_.SendData(SenderAddress(), data);
}

}  // namespace zkv::protocol
