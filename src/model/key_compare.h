// How keys are compared when a path is looked up: the segments of a path are
// matched upper-cased (ASCII letters only) and trimmed of blanks and control
// characters, and only the last segment must then equal the key exactly.
#pragma once

#include <string>
#include <string_view>

namespace zkv {

// Removes leading and trailing bytes <= ' ' (blanks and control characters).
inline std::string_view TrimBlanks(std::string_view s) noexcept {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// True when both texts are equal after ASCII upper-casing (no trimming).
inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 32) : a[i];
    const char y = (b[i] >= 'a' && b[i] <= 'z') ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// Removes leading and trailing space characters only.
std::string_view TrimSpaces(std::string_view s) noexcept;

// True when both keys are equal after trimming and ASCII upper-casing.
// Inline: lookups among a few siblings call it once per sibling.
inline bool KeysMatchLoosely(std::string_view a, std::string_view b) noexcept {
  return EqualIgnoringAsciiCase(TrimBlanks(a), TrimBlanks(b));
}

// The trimmed, upper-cased form used as an index key.
std::string LooseKey(std::string_view s);

}  // namespace zkv
