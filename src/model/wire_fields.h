// Fixed fields of the binary records a configuration travels in (file
// records, package headers, device command records): 32-bit little-endian
// integers and length-prefixed short strings of a fixed capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zkv::wire {

// One length byte, the text cut to `capacity` bytes, then zero filler up to
// capacity + 1 bytes (the caller's buffer starts zeroed).
void PutShortString(unsigned char* at, std::string_view s, std::size_t capacity);
// A length byte larger than the capacity is taken as the capacity.
std::string GetShortString(const unsigned char* at, std::size_t capacity);
void PutInt32(unsigned char* at, std::int32_t v);
std::int32_t GetInt32(const unsigned char* at);

}  // namespace zkv::wire
