// MAC addresses of simulated devices: the first one as given, the others
// counted up from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zkv::devsim {

// Six hexadecimal pairs separated by ":" or "-"; nothing for anything else.
std::optional<std::uint64_t> ParseMac(const std::string& text);
// Upper-case pairs joined by ":".
std::string FormatMac(std::uint64_t value);

}  // namespace zkv::devsim
