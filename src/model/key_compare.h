// How keys are compared when a path is looked up: the segments of a path are
// matched upper-cased (ASCII letters only) and trimmed of blanks and control
// characters, and only the last segment must then equal the key exactly.
#pragma once

#include <string>
#include <string_view>

namespace zkv {

// Removes leading and trailing bytes <= ' ' (blanks and control characters).
std::string_view TrimBlanks(std::string_view s) noexcept;

// Removes leading and trailing space characters only.
std::string_view TrimSpaces(std::string_view s) noexcept;

// True when both keys are equal after trimming and ASCII upper-casing.
bool KeysMatchLoosely(std::string_view a, std::string_view b) noexcept;

// The trimmed, upper-cased form used as an index key.
std::string LooseKey(std::string_view s);

}  // namespace zkv
