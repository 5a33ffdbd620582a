/*
 * Builds the index key by trimming first and then upper-casing a copy: " eth0 " becomes "ETH0".
 */
#include "model/key_compare.h"

namespace zkv {

namespace {
inline char UpperAscii(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
}  // namespace

std::string LooseKey(std::string_view s) {
  s = TrimBlanks(s);
  std::string r(s);
  for (char& c : r) c = UpperAscii(c);
  return r;
}

}  // namespace zkv
