// The texts the tree shows for configuration nodes and list items.
#pragma once

#include <string>

namespace zkv {
struct TCatYAMLNestedObject;
struct TCatYAMLCollection;
}  // namespace zkv

namespace zkv::editor {

// The visible name when the rules give one, else the key. Top-level keys
// lose their bracketed part (a list member's "(id)" suffix among others);
// deeper keys are shown whole.
std::string NodeCaption(const TCatYAMLNestedObject& node, bool topLevel);
// `name` without its first bracketed part: from the first "(" on, as many
// bytes as the 1-based position of the first ")" are removed, so "a(1)b(22)"
// becomes "a(22)" and "eth(123456789)" becomes "eth".
std::string WithoutBracketedPart(std::string name);
// The line that opened the item, without the indentation around it.
std::string ListItemCaption(const TCatYAMLCollection& item);

}  // namespace zkv::editor
