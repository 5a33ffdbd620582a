// TCatYAMLCollection: one item of a sequence of mappings, as read from a file.
#pragma once

#include <cstdint>
#include <vector>

#include "model/text.h"

namespace zkv {

struct TCatYAMLNestedObject;

struct TCatYAMLCollection {
  std::int32_t Id = 0;                           // nine random digits, each 0..8
  std::vector<TCatYAMLNestedObject*> Members;    // not owned: the tree owns the nodes
  TText FirstItemLine;                           // raw text of the line that opened the item
};

}  // namespace zkv
