// TMacAddress: backup folder names come from a MAC the tool formats itself,
// never from text a device sent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zkv::compare {

using TMacAddress = std::array<std::uint8_t, 6>;

// 12 hex digits, optionally split by ':' '-' '.'; also the MAC part of an
// identifier "NAME_mac-MAC". Nothing for anything else.
std::optional<TMacAddress> ParseMac(std::string_view text);
// "00-1A-2B-3C-4D-5E"
std::string FolderNameOf(const TMacAddress& mac);

}  // namespace zkv::compare
