/*
 * Converts a MAC address between its text and a 48-bit number, so that the next address is plain
 * addition.
 */
#include "devsim/mac_address.h"

#include <cctype>
#include <cstdio>

namespace zkv::devsim {

std::optional<std::uint64_t> ParseMac(const std::string& text) {
  if (text.size() != 17) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Indexes 2, 5, 8, 11 and 14 hold separators, and each may be either kind.
    if (i % 3 == 2) {
      if (c != ':' && c != '-') return std::nullopt;
      continue;
    }
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) != 0
                          ? c - '0'
                          : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    // The first pair ends up in the highest byte; the digits "1F" add 0x1F.
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

// Bits above the lowest 48 are masked off, so counting past FF:FF:FF:FF:FF:FF starts again at
// 00:00:00:00:00:00.
std::string FormatMac(std::uint64_t value) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", static_cast<unsigned>((value >> 40) & 0xFF),
                static_cast<unsigned>((value >> 32) & 0xFF), static_cast<unsigned>((value >> 24) & 0xFF),
                static_cast<unsigned>((value >> 16) & 0xFF), static_cast<unsigned>((value >> 8) & 0xFF),
                static_cast<unsigned>(value & 0xFF));
  return text;
}

}  // namespace zkv::devsim
