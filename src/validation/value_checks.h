// Format checks of typed values: the tests a value must pass for its cat_type.
// Each is a pure function of the value's text, which is checked exactly as
// the model holds it: CheckInteger skips leading blanks and tabs, CheckBool
// and CheckFloat ignore blanks around the value, and nothing else is trimmed.
#pragma once

#include <cstdint>
#include <string_view>

#include "validation/number_format.h"

namespace zkv {

// The integer conversion (blanks or tabs before, sign, "$" "x" "X" "0x" "&"
// "%" prefixes, 32-bit limits); see TryConvertInteger.
bool CheckInteger(std::string_view value) noexcept;
bool CheckInteger(std::string_view value, std::int32_t& number) noexcept;

// The float conversion under the given separators, or those of the current
// locale; see TryConvertFloat.
bool CheckFloat(std::string_view value);
bool CheckFloat(std::string_view value, const TNumberFormat& format);
bool CheckFloat(std::string_view value, const TNumberFormat& format, double& number);

// An IPv4 host address: exactly four dotted numbers of one to three digits,
// nothing around them (not even a blank), each 0 to 255, the first at most
// 223. Leading zeros are allowed ("010.001.0.1").
bool CheckIP(std::string_view value);

// Address "/" prefix length found anywhere in the value; neither the numbers
// nor the text around the match are checked ("x10.0.0.0/99" passes).
bool CheckCIDR(std::string_view value);

// Address ":" port found anywhere in the value, as loosely as CheckCIDR.
bool CheckIPPort(std::string_view value);

// Four dotted numbers as for CheckIP (the first may exceed 223) that lie in
// 224.0.1.0 to 239.255.255.255; the local block 224.0.0.x fails.
bool CheckMulticast(std::string_view value);

// "true", "false", "yes" or "no", lower case, surrounding blanks ignored.
bool CheckBool(std::string_view value) noexcept;

// At least one character; a single blank passes.
bool CheckText(std::string_view value) noexcept;

}  // namespace zkv
