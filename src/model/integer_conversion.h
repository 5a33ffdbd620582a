// The integer conversion used for rule values, macro values and ranges.
#pragma once

#include <cstdint>
#include <string_view>

namespace zkv {

// Accepts, in order: any blanks or tabs; an optional "+" or "-"; an optional
// base prefix ("$", "x", "X" or "0x" hexadecimal, "&" octal, "%" binary); one
// or more digits of that base, and nothing after them. Decimal values must lie
// in the signed 32-bit range; prefixed values may use all 32 bits and wrap
// ("$FFFFFFFF" is -1), as device tools write masks that way.
bool TryConvertInteger(std::string_view text, std::int32_t& value) noexcept;

}  // namespace zkv
