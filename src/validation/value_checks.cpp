/*
 * Integer and float checks hand the text to the conversion functions, while the address checks
 * search it with a regular expression. CheckIP and CheckMulticast go through ReadDottedQuad, which
 * wants the whole value to match and gives a number to compare. CheckCIDR and CheckIPPort only ask
 * whether their pattern occurs somewhere in the value.
 */
#include "validation/value_checks.h"

#include <array>

#include "model/integer_conversion.h"
#include "validation/blanks.h"
#include "validation/regex_pattern.h"

namespace zkv {

namespace {

// Function-local statics: each pattern is compiled once, on first use, and
// safely so when several threads get there together.
const TRegexPattern& HostAddressPattern() {
  static const TRegexPattern pattern(R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3}))");
  return pattern;
}

const TRegexPattern& NetworkPattern() {
  static const TRegexPattern pattern(R"((\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})\/(\d+))");
  return pattern;
}

const TRegexPattern& AddressPortPattern() {
  static const TRegexPattern pattern(R"((\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})\:(\d+))");
  return pattern;
}

// The value is four dotted numbers and nothing else, each 0 to 255; gives
// them as one 32-bit number, first number highest.
bool ReadDottedQuad(std::string_view value, std::uint32_t& address) {
  // Entry 0 takes the whole match and entries 1 to 4 the four numbers.
  std::array<std::string_view, 5> groups;
  if (!HostAddressPattern().Search(value, groups)) return false;
  // The match lies inside the value, so equal lengths mean equal texts.
  if (groups[0].size() != value.size()) return false;
  // May be left partly built when a later number exceeds 255, so callers read address only after a
  // true result.
  address = 0;
  for (std::size_t i = 1; i <= 4; ++i) {
    unsigned number = 0;
    // The pattern allows at most three digits, so number stays at or below 999 and cannot
    // overflow.
    for (const char c : groups[i]) number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > 255) return false;
    address = (address << 8) | number;
  }
  return true;
}

bool Found(const TRegexPattern& pattern, std::string_view value) {
  std::array<std::string_view, 1> whole;
  return pattern.Search(value, whole);
}

}  // namespace

bool CheckInteger(std::string_view value) noexcept {
  std::int32_t ignored = 0;
  return TryConvertInteger(value, ignored);
}

bool CheckInteger(std::string_view value, std::int32_t& number) noexcept { return TryConvertInteger(value, number); }

bool CheckFloat(std::string_view value) { return CheckFloat(value, CurrentNumberFormat()); }

bool CheckFloat(std::string_view value, const TNumberFormat& format) {
  double ignored = 0;
  return TryConvertFloat(value, format, ignored);
}

bool CheckFloat(std::string_view value, const TNumberFormat& format, double& number) {
  return TryConvertFloat(value, format, number);
}

bool CheckIP(std::string_view value) {
  std::uint32_t address = 0;
  return ReadDottedQuad(value, address) && (address >> 24) <= 223;
}

bool CheckCIDR(std::string_view value) { return Found(NetworkPattern(), value); }

bool CheckIPPort(std::string_view value) { return Found(AddressPortPattern(), value); }

bool CheckMulticast(std::string_view value) {
  constexpr std::uint32_t kFirst = 0xE0000100u;  // 224.0.1.0
  constexpr std::uint32_t kLast = 0xEFFFFFFFu;   // 239.255.255.255
  std::uint32_t address = 0;
  return ReadDottedQuad(value, address) && address >= kFirst && address <= kLast;
}

bool CheckBool(std::string_view value) noexcept {
  const std::string_view word = TrimSpacesAndTabs(value);
  // A value that is empty or only blanks trims to nothing, matches no word and fails.
  return word == "true" || word == "false" || word == "yes" || word == "no";
}

bool CheckText(std::string_view value) noexcept { return !value.empty(); }

}  // namespace zkv
