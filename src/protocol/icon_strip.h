// The program's tree icons as one PNG strip (icons/icon_strip.png, embedded
// at build time); icons/README.md gives each index its meaning.
#pragma once

#include <string_view>

namespace zkv {

inline constexpr int kIconSize = 32;
inline constexpr int kIconCount = 10;

// The bytes of the PNG file.
std::string_view IconStripPng();

}  // namespace zkv
