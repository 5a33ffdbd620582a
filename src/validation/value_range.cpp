/*
 * Reads the two bounds of a range and decides whether they apply. ReadRange keeps them as text and
 * gives either both or neither; IntRangeInForce and FloatRangeInForce turn that text into numbers,
 * or return std::nullopt when a bound does not convert, which callers take as no range to test.
 */
#include "validation/value_range.h"

#include "model/integer_conversion.h"
#include "model/key_compare.h"

namespace zkv {

namespace {

constexpr std::string_view kNoBound = "e";

bool ConvertsAsInteger(std::string_view text) noexcept {
  std::int32_t ignored = 0;
  return TryConvertInteger(text, ignored);
}

// Only a is folded, so b must already be lower case, as the literals in TypeReadsRange are.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

TRange ReadRange(std::optional<std::string_view> rangeText) {
  if (!rangeText) return TRange{};
  const std::string_view s = TrimSpaces(*rangeText);
  std::string_view min = kNoBound;
  std::string_view max = kNoBound;
  const std::size_t comma = s.find(',');
  // A comma in first place, or none, leaves no minimum text.
  const std::string_view minText = comma != std::string_view::npos && comma >= 1 ? s.substr(0, comma) : kNoBound;
  if (ConvertsAsInteger(minText)) {  // "e" never converts, so there is a comma
    min = minText;
    std::string_view maxText = s.substr(comma + 1);
    if (maxText.empty()) maxText = kNoBound;
    if (ConvertsAsInteger(maxText)) max = maxText;
  }
  // One bound alone is dropped: "5," sets min to "5" while max stays "e", so min goes back to "e"
  // as well.
  if (max == kNoBound) min = kNoBound;
  if (min == kNoBound) max = kNoBound;
  return TRange{std::string(min), std::string(max)};
}

bool TypeReadsRange(std::string_view typeKeyword) noexcept {
  return EqualsIgnoringCase(typeKeyword, "int") || EqualsIgnoringCase(typeKeyword, "float");
}

TRange ReadRangeForType(std::string_view typeKeyword, std::optional<std::string_view> rangeText) {
  return TypeReadsRange(typeKeyword) ? ReadRange(rangeText) : TRange{};
}

std::optional<TIntBounds> IntRangeInForce(const TRange& range) noexcept {
  TIntBounds bounds;
  if (!TryConvertInteger(range.Min, bounds.Min) || !TryConvertInteger(range.Max, bounds.Max)) return std::nullopt;
  return bounds;
}

std::optional<TFloatBounds> FloatRangeInForce(const TRange& range, const TNumberFormat& format) {
  // The integer test comes first, so a fractional bound such as "0.5" puts no range in force even
  // for float values.
  if (!IntRangeInForce(range)) return std::nullopt;
  TFloatBounds bounds;
  if (!TryConvertFloat(range.Min, format, bounds.Min) || !TryConvertFloat(range.Max, format, bounds.Max)) {
    return std::nullopt;
  }
  return bounds;
}

std::string BoundText(std::int32_t bound) { return std::to_string(bound); }

std::string BoundText(double bound, const TNumberFormat& format) { return FloatToText(bound, format); }

}  // namespace zkv
