/*
 * Scans a file's collections in order for a matching id, and cuts semicolon-separated id text into
 * numbers.
 */
#include "editor/list_items.h"

#include "model/integer_conversion.h"
#include "model/yaml_file.h"
#include "protocol/configuration_set.h"

namespace zkv::editor {

TCatYAMLCollection* FindListItem(const TConfigurationSet& set, std::string_view fileName, std::int32_t id) {
  const std::int32_t index = set.FindFileIndex(fileName);
  // Tested before the cast, which would turn a negative index into a huge one.
  if (index < 0) return nullptr;
  return FindListItem(*set.Files()[static_cast<std::size_t>(index)], id);
}

TCatYAMLCollection* FindListItem(const TYAMLFile& file, std::int32_t id) {
  for (const auto& item : file.Collections()) {
    if (item->Id == id) return item.get();
  }
  return nullptr;
}

std::vector<std::int32_t> ListItemIds(std::string_view collectionIds) {
  std::vector<std::int32_t> ids;
  while (!collectionIds.empty()) {
    const std::size_t end = collectionIds.find(';');
    // Without a further ";" `end` is npos and this takes the whole rest, so "12;34" still yields
    // 34.
    const std::string_view item = collectionIds.substr(0, end);
    std::int32_t id = 0;
    if (!item.empty() && TryConvertInteger(item, id)) ids.push_back(id);
    // npos + 1 wraps to 0: without this exit nothing would be removed and the loop would never
    // end.
    if (end == std::string_view::npos) break;
    collectionIds.remove_prefix(end + 1);
  }
  return ids;
}

}  // namespace zkv::editor
