/*
 * Walks the value once from left to right and makes one element in each round of the outer loop.
 */
#include "validation/split_list.h"

#include <utility>

namespace zkv {

std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> items;
  if (value.empty()) return items;
  const std::size_t n = value.size();
  std::size_t i = 0;
  while (true) {
    std::string item;
    if (i < n && value[i] == '"') {
      ++i;
      while (i < n) {
        const std::size_t quote = value.find('"', i);
        if (quote == std::string_view::npos) {
          item.append(value.substr(i));
          i = n;
          break;
        }
        item.append(value.substr(i, quote - i));
        // A doubled quote adds one quote and the scan stays inside the quotes: "a""b",c gives a"b
        // and then c.
        if (quote + 1 < n && value[quote + 1] == '"') {
          item += '"';
          i = quote + 2;
        } else {
          i = quote + 1;
          break;
        }
      }
    }
    const std::size_t comma = value.find(',', i);
    item.append(value.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
    items.push_back(std::move(item));
    // After a trailing comma i equals n, so one more round runs and adds the empty last element.
    if (comma == std::string_view::npos) break;
    i = comma + 1;
  }
  return items;
}

}  // namespace zkv
