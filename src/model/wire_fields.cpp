/*
 * Writes and reads record fields byte by byte, so the layout depends neither on the host's byte
 * order nor on alignment.
 */
#include "model/wire_fields.h"

#include <algorithm>
#include <cstring>

namespace zkv::wire {

// Needs capacity + 1 writable bytes and a capacity of at most 255. "eth0" with capacity 3 is
// stored as 3, e, t, h.
void PutShortString(unsigned char* at, std::string_view s, std::size_t capacity) {
  const std::size_t n = std::min(s.size(), capacity);
  at[0] = static_cast<unsigned char>(n);
  std::memcpy(at + 1, s.data(), n);
}

std::string GetShortString(const unsigned char* at, std::size_t capacity) {
  const std::size_t n = std::min<std::size_t>(at[0], capacity);
  return std::string(reinterpret_cast<const char*>(at + 1), n);
}

// Lowest byte first: 1500 becomes DC 05 00 00.
void PutInt32(unsigned char* at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t GetInt32(const unsigned char* at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

}  // namespace zkv::wire
