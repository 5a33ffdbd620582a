// Identifiers ignore case (ASCII only, like the language); these compare and
// hash them that way for lookup tables.
#pragma once

#include <cstddef>
#include <string_view>

namespace zkv::pascal {

bool SameName(std::string_view a, std::string_view b);

struct TNameHash {
  std::size_t operator()(std::string_view name) const;
};
struct TNameEqual {
  bool operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }
};

}  // namespace zkv::pascal
