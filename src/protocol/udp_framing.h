// Wire framing of the UDP protocol: length-prefixed text and data messages,
// cut into datagram-sized pieces. Tool and device simulator share this code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkv::protocol {

using TBytes = std::string;

inline constexpr std::uint16_t kUdpPort = 7667;
inline constexpr const char* kBroadcastAddress = "255.255.255.255";
// The largest payload one IPv4 UDP datagram can carry.
inline constexpr std::size_t kMaxDatagramPayload = 65507;
// A length read from the network is never trusted beyond this (the package limit).
inline constexpr std::uint32_t kDefaultMessageCap = 256u * 1024u * 1024u;

void AppendUint32(TBytes& out, std::uint32_t value);
std::uint32_t ReadUint32(std::string_view bytes, std::size_t offset);

// Outer length N + 4, inner length N, then the N text bytes.
TBytes EncodeTextMessage(std::string_view text);
// Length S, then the S data bytes.
TBytes EncodeDataMessage(std::string_view data);
// The encoded message as the datagrams that carry it, none above `pieceSize`.
std::vector<TBytes> SplitIntoPieces(const TBytes& message, std::size_t pieceSize = kMaxDatagramPayload);

// Reads the body of a text message (inner length, then the text); nothing
// when the inner length promises more bytes than the body holds.
std::optional<std::string> DecodeTextBody(std::string_view body);

// True when the bytes begin with a valid zlib header (deflate, checksum good):
// the only messages worth offering to the package reader.
bool LooksLikeZlibStream(std::string_view body);

}  // namespace zkv::protocol
