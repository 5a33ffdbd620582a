// The numeric range of a parameter (its "cat_range"): reading it from the
// rules and testing int and float values against it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "validation/number_format.h"

namespace zkv {

// Both bounds are kept as written in the rules. "e" stands for no bound; a
// parameter without "cat_range" has two empty bounds. Either way no range is
// in force unless both bounds convert as integers.
struct TRange {
  std::string Min;
  std::string Max;
};

// Reads the text of a "cat_range" attribute; std::nullopt when the parameter
// has none. The result is either complete ("1" and "10" from "1,10") or "e"
// twice. The bounds are kept untrimmed, so "1, 10" gives the maximum " 10",
// which still converts because leading blanks are allowed.
TRange ReadRange(std::optional<std::string_view> rangeText);

// Only "int" and "float" parameters (in any case) read their range; every
// other type keeps two empty bounds.
bool TypeReadsRange(std::string_view typeKeyword) noexcept;
TRange ReadRangeForType(std::string_view typeKeyword, std::optional<std::string_view> rangeText);

// A range in force, with its bounds converted once for testing many values.
struct TIntBounds {
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  bool Contains(std::int32_t value) const noexcept { return value >= Min && value <= Max; }
};
struct TFloatBounds {
  double Min = 0;
  double Max = 0;
  bool Contains(double value) const noexcept { return value >= Min && value <= Max; }
};

// For "int" values: in force when both bounds convert as integers.
std::optional<TIntBounds> IntRangeInForce(const TRange& range) noexcept;
// For "float" values: in force when both bounds convert as integers and then
// again by the float conversion, which gives the numbers compared.
std::optional<TFloatBounds> FloatRangeInForce(const TRange& range, const TNumberFormat& format);

// Bounds as error texts show them: integers in decimal ("$10" shows "16"),
// floats in the shortest form with the regional decimal separator.
std::string BoundText(std::int32_t bound);
std::string BoundText(double bound, const TNumberFormat& format);

}  // namespace zkv
