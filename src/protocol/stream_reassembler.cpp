/*
 * Keeps one buffer per sender, from whose front Feed cuts the finished messages. A sender has an
 * entry only while bytes of it are unfinished. Expire and NextExpiry agree on the due moment, so
 * sleeping until NextExpiry and then calling Expire does drop that stream.
 */
#include "protocol/stream_reassembler.h"

namespace zkv::protocol {

TStreamReassembler::TStreamReassembler(std::uint32_t lengthCap, std::chrono::milliseconds partialTimeout)
    : lengthCap_(lengthCap), partialTimeout_(partialTimeout) {}

std::vector<TBytes> TStreamReassembler::Feed(const std::string& sender, std::string_view datagram,
                                             TClock::time_point now) {
  std::vector<TBytes> complete;
  if (datagram.empty()) return complete;
  TStream& stream = streams_[sender];
  stream.buffer.append(datagram);
  stream.lastPiece = now;
  std::size_t consumed = 0;
  while (stream.buffer.size() - consumed >= 4) {
    const std::uint32_t length = ReadUint32(stream.buffer, consumed);
    if (length > lengthCap_) {
      // Nothing after a bad length can be framed again: the whole stream goes.
      ++dropped_;
      // This destroys what `stream` refers to, hence the immediate return. Messages already
      // completed are still delivered.
      streams_.erase(sender);
      return complete;
    }
    if (stream.buffer.size() - consumed - 4 < length) break;
    // With 12 bytes buffered and a length of 5, the body is 5 bytes, consumed becomes 9 and 3
    // bytes wait.
    complete.push_back(stream.buffer.substr(consumed + 4, length));
    consumed += 4 + static_cast<std::size_t>(length);
  }
  stream.buffer.erase(0, consumed);
  if (stream.buffer.empty()) streams_.erase(sender);
  return complete;
}

void TStreamReassembler::Expire(TClock::time_point now) {
  for (auto it = streams_.begin(); it != streams_.end();) {
    if (now - it->second.lastPiece >= partialTimeout_) {
      ++dropped_;
      it = streams_.erase(it);
    } else {
      ++it;
    }
  }
}

std::optional<TStreamReassembler::TClock::time_point> TStreamReassembler::NextExpiry() const {
  std::optional<TClock::time_point> next;
  for (const auto& [sender, stream] : streams_) {
    const auto due = stream.lastPiece + partialTimeout_;
    if (!next || due < *next) next = due;
  }
  return next;
}

}  // namespace zkv::protocol
