// Lookups of list items (items of a sequence of mappings) by their id.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zkv {
class TYAMLFile;
class TConfigurationSet;
struct TCatYAMLCollection;
}  // namespace zkv

namespace zkv::editor {

// In the first loaded file named `fileName`, the first list item with this
// id; nullptr when the file or the id is not found.
TCatYAMLCollection* FindListItem(const TConfigurationSet& set, std::string_view fileName, std::int32_t id);
TCatYAMLCollection* FindListItem(const TYAMLFile& file, std::int32_t id);

// The ids of a node's CollectionIds text ("123;456;"), in order; items that
// are not integers are left out.
std::vector<std::int32_t> ListItemIds(std::string_view collectionIds);

}  // namespace zkv::editor
