// Datagrams from a few senders in any order, any sizes and any length fields:
// the reassembler must never read outside its buffers, never grow a message
// past the cap, and every body it gives must decode or be refused cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/stream_reassembler.h"
#include "protocol/udp_framing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zkv::protocol;
  // A small cap so that the fuzzer reaches it.
  TStreamReassembler reassembler(4096, std::chrono::milliseconds(3000));
  TStreamReassembler::TClock::time_point now{};
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // Each datagram: one byte of sender and time step, one byte of length, then the bytes.
  while (input.size() >= 2) {
    const auto control = static_cast<unsigned char>(input[0]);
    const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(input[1]), input.size() - 2);
    const std::string sender = "10.0.0." + std::to_string(control & 0x03u) + ":7667";
    now += std::chrono::milliseconds((control >> 2) * 100);
    reassembler.Expire(now);
    for (const TBytes& body : reassembler.Feed(sender, input.substr(2, length), now)) {
      if (body.size() > 4096) __builtin_trap();
      if (const auto text = DecodeTextBody(body); text && text->size() + 4 > body.size()) __builtin_trap();
      LooksLikeZlibStream(body);
    }
    input.remove_prefix(2 + length);
  }
  return 0;
}
