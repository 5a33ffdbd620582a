// The tool's instance identifier: the decimal text that begins every message
// it sends and every message meant for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zkv::protocol {

// Draws R1 in 21..87, R2 in 7..10, R3 in 0..8 from `nextRandom` and returns
// R1 * R2 + R3 as text ("147" to "878"). `nextRandom` gives uniform 32-bit values.
std::string DrawInstanceId(const std::function<std::uint32_t()>& nextRandom);

// The same, from the system's random source: copies of the tool started in
// the same instant must not share an identifier and read each other's traffic.
std::string DrawInstanceId();

}  // namespace zkv::protocol
