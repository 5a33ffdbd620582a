/*
 * Builds display text from model nodes and list items without changing them. A visible name from
 * the rules wins over the key, and only top-level keys are shortened.
 */
#include "editor/tree_captions.h"

#include <string_view>

#include "model/nested_object.h"
#include "model/yaml_collection.h"

namespace zkv::editor {

std::string NodeCaption(const TCatYAMLNestedObject& node, bool topLevel) {
  const std::string_view visible = node.Rule().VisibleName.view();
  if (!visible.empty()) return std::string(visible);
  if (!topLevel) return node.Name.str();
  return WithoutBracketedPart(node.Name.str());
}

std::string WithoutBracketedPart(std::string name) {
  const std::size_t open = name.find('(');
  const std::size_t close = name.find(')');
  if (open == std::string::npos || close == std::string::npos) return name;
  // The count may exceed what is left, and erase then stops at the end: "eth(123456789)" asks for
  // 14 bytes from position 3.
  name.erase(open, close + 1);
  return name;
}

std::string ListItemCaption(const TCatYAMLCollection& item) {
  std::string_view line = item.FirstItemLine.view();
  const std::size_t first = line.find_first_not_of(" \t");
  // Without this return, substr would throw on a line of only spaces and tabs.
  if (first == std::string_view::npos) return {};
  const std::size_t last = line.find_last_not_of(" \t\r\n");
  return std::string(line.substr(first, last - first + 1));
}

}  // namespace zkv::editor
