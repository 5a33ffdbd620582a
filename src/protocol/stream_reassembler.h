// Joins the datagrams of each sender into length-prefixed messages. Every
// sender (address and port) has its own stream, so pieces of two senders
// never merge; a length above the cap or a stream left unfinished for too
// long is dropped instead of waiting for bytes that will not come.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/udp_framing.h"

namespace zkv::protocol {

class TStreamReassembler {
 public:
  using TClock = std::chrono::steady_clock;

  explicit TStreamReassembler(std::uint32_t lengthCap = kDefaultMessageCap,
                              std::chrono::milliseconds partialTimeout = std::chrono::seconds(3));

  // Appends one datagram of `sender` and returns the message bodies it completed, in order.
  std::vector<TBytes> Feed(const std::string& sender, std::string_view datagram, TClock::time_point now);

  // Drops the partial messages whose last piece came `partialTimeout` or more before `now`.
  void Expire(TClock::time_point now);

  // When the oldest partial message runs out; nothing when none is pending.
  std::optional<TClock::time_point> NextExpiry() const;

  std::size_t PendingSenders() const { return streams_.size(); }
  // Messages dropped so far for a length above the cap or a missing piece.
  std::size_t DroppedMessages() const { return dropped_; }

 private:
  struct TStream {
    TBytes buffer;
    TClock::time_point lastPiece;
  };

  std::uint32_t lengthCap_;
  std::chrono::milliseconds partialTimeout_;
  std::map<std::string, TStream> streams_;
  std::size_t dropped_ = 0;
};

}  // namespace zkv::protocol
