#include "model/key_compare.h"

namespace zkv {

namespace {
inline bool IsBlank(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }
inline char UpperAscii(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
}  // namespace

std::string_view TrimBlanks(std::string_view s) noexcept {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool KeysMatchLoosely(std::string_view a, std::string_view b) noexcept {
  a = TrimBlanks(a);
  b = TrimBlanks(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::string LooseKey(std::string_view s) {
  s = TrimBlanks(s);
  std::string r(s);
  for (char& c : r) c = UpperAscii(c);
  return r;
}

}  // namespace zkv
