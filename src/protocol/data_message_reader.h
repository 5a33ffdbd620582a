// The main thread's direct read of the next message while it handles a
// received text: the data that follows a file notice or "SendingConfig".
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "protocol/udp_framing.h"

namespace zkv::protocol {

// One whole message and the dotted address it came from.
struct TReceivedMessage {
  TBytes body;
  std::string sourceAddress;
};

class IDataMessageReader {
 public:
  virtual ~IDataMessageReader() = default;
  // The next whole message from `sourceAddress` (from anyone when empty),
  // only from inside a hand-off; an empty body when nothing came within
  // `timeout`. Messages of other senders stay queued for their own hand-off,
  // so a device's data is never taken from another device's stream.
  virtual TReceivedMessage ReadDataMessage(std::chrono::milliseconds timeout, const std::string& sourceAddress) = 0;
  // Puts messages that were read but are not the one wanted back in front of
  // the queue, in their order, to be handed over like any other.
  virtual void ReturnUnread(std::vector<TReceivedMessage> messages) = 0;
};

}  // namespace zkv::protocol
