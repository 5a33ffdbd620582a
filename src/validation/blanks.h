// Blanks around a value are spaces and tabs alike, whatever its type.
#pragma once

#include <string_view>

namespace zkv {

constexpr std::string_view TrimSpacesAndTabs(std::string_view s) noexcept {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace zkv
