// JSON views of the configuration model for zkv-cli output. Keys are the
// field names of the model's records, in their declaration order.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "model/nested_object.h"
#include "model/text.h"

namespace zkv::cli {

using Json = nlohmann::ordered_json;

// A node with every field and its whole subtree under "Children". Built
// without recursion, so the depth of the tree does not matter here.
Json NodeJson(const TCatYAMLNestedObject& node);

// A list of texts as an array of strings.
Json TextsJson(const std::vector<TText>& texts);

// Writes `doc` on one line to standard output: indentation would make the
// output of a deep tree many times larger than the file. Bytes that are not
// valid UTF-8 (the model keeps a file's bytes as they are) become U+FFFD.
void PrintJson(const Json& doc);

}  // namespace zkv::cli
