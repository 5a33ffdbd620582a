/*
 * Writes and reads the 32-bit length prefixes, low byte first whatever the host's byte order.
 * Pieces carry no number of their own, so they must be joined in the order they were cut.
 */
#include "protocol/udp_framing.h"

#include <algorithm>

namespace zkv::protocol {

// 300 becomes the bytes 2C 01 00 00.
void AppendUint32(TBytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFFu));
  }
}

// Makes no range check: the caller ensures that offset + 4 bytes exist.
std::uint32_t ReadUint32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  }
  return value;
}

TBytes EncodeTextMessage(std::string_view text) {
  TBytes out;
  out.reserve(text.size() + 8);
  // "abc" gives 7, then 3, then the text: 11 bytes in all.
  AppendUint32(out, static_cast<std::uint32_t>(text.size() + 4));
  AppendUint32(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
  return out;
}

TBytes EncodeDataMessage(std::string_view data) {
  TBytes out;
  out.reserve(data.size() + 4);
  AppendUint32(out, static_cast<std::uint32_t>(data.size()));
  out.append(data);
  return out;
}

std::vector<TBytes> SplitIntoPieces(const TBytes& message, std::size_t pieceSize) {
  std::vector<TBytes> pieces;
  // pieceSize must be above zero for the loop to advance. 150000 bytes split into 65507, 65507 and
  // 18986.
  for (std::size_t at = 0; at < message.size(); at += pieceSize) {
    pieces.push_back(message.substr(at, std::min(pieceSize, message.size() - at)));
  }
  return pieces;
}

std::optional<std::string> DecodeTextBody(std::string_view body) {
  if (body.size() < 4) return std::nullopt;
  const std::uint32_t length = ReadUint32(body, 0);
  if (length > body.size() - 4) return std::nullopt;
  return std::string(body.substr(4, length));
}

bool LooksLikeZlibStream(std::string_view body) {
  if (body.size() < 2) return false;
  const auto cmf = static_cast<unsigned char>(body[0]);
  const auto flg = static_cast<unsigned char>(body[1]);
  // 78 9C passes: method 8, window 7, and 0x789C = 30876 = 31 * 996.
  return (cmf & 0x0Fu) == 8 && (cmf >> 4) <= 7 && (cmf * 256u + flg) % 31u == 0;
}

}  // namespace zkv::protocol
