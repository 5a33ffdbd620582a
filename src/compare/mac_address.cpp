/*
 * Turns text into six bytes and the bytes back into one fixed spelling, so an address gives the
 * same folder name however its digits were separated or cased. ParseMac tries the whole text first
 * and only then what follows the marker, both through the same strict ParsePlain.
 */
#include "compare/mac_address.h"

#include <cstddef>

namespace zkv::compare {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSeparator(char c) { return c == ':' || c == '-' || c == '.'; }

// Exactly 12 hex digits; separators only between digits, one of a kind, never doubled.
std::optional<TMacAddress> ParsePlain(std::string_view text) {
  TMacAddress mac{};
  std::size_t digits = 0;
  char separator = 0;
  bool afterSeparator = true;  // no separator first
  for (char c : text) {
    if (IsSeparator(c)) {
      if (afterSeparator || (separator != 0 && c != separator)) return std::nullopt;
      separator = c;
      afterSeparator = true;
      continue;
    }
    const int value = HexDigit(c);
    // The digit limit also keeps the write below inside the array: a thirteenth digit would land
    // in mac[6].
    if (value < 0 || digits == 12) return std::nullopt;
    // Two digits fill one byte, high nibble first: '1' stores 0x01, then 'A' makes it 0x1A.
    mac[digits / 2] = static_cast<std::uint8_t>((mac[digits / 2] << 4) | value);
    ++digits;
    afterSeparator = false;
  }
  if (digits != 12 || afterSeparator) return std::nullopt;
  return mac;
}

}  // namespace

std::optional<TMacAddress> ParseMac(std::string_view text) {
  if (auto mac = ParsePlain(text)) return mac;
  constexpr std::string_view kMarker = "_mac-";
  // The last marker counts, so the name before it may contain the marker too.
  const std::size_t at = text.rfind(kMarker);
  if (at == std::string_view::npos) return std::nullopt;
  return ParsePlain(text.substr(at + kMarker.size()));
}

std::string FolderNameOf(const TMacAddress& mac) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < mac.size(); ++i) {
    if (i != 0) out += '-';
    out += kDigits[mac[i] >> 4];
    out += kDigits[mac[i] & 0xF];
  }
  return out;
}

}  // namespace zkv::compare
