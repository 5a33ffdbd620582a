// Macro keys of the rules file and the values a node's key gives them.
#include "model/yaml_file.h"

namespace zkv {

void TYAMLFile::ProcessMacros(TCatYAMLNestedObject* node) {
  if (node->HasRuleData()) node->EditRule().MacroPrefix = TText();
  node->RuleName = node->Name;
  macroKeys_.clear();
  // Matching against macro keys ("$INT", "$REGEXP", "$SCRIPT", "$PARENTMACRO")
  // comes with the rules engine; until then every node keeps its own name.
}

}  // namespace zkv
