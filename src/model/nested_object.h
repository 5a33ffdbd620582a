// TCatYAMLNestedObject: one node of a configuration tree — a key line of a
// YAML file, or a comment or empty line held as a node with an empty Name.
#pragma once

#include <cstdint>
#include <vector>

#include "model/add_param_opt.h"
#include "model/cat_macro.h"
#include "model/cat_objects.h"
#include "model/text.h"

namespace zkv {

struct TCatYAMLNestedObject {
  TCatYAMLNestedObject() = default;
  // Destroys the subtree iteratively: trees of any depth are freed without recursion.
  ~TCatYAMLNestedObject();
  TCatYAMLNestedObject(const TCatYAMLNestedObject&) = delete;
  TCatYAMLNestedObject& operator=(const TCatYAMLNestedObject&) = delete;
  TCatYAMLNestedObject(TCatYAMLNestedObject&&) = default;
  TCatYAMLNestedObject& operator=(TCatYAMLNestedObject&&) = default;

  TText Path;           // full path inside the file, "eth0:ip"; empty for roots read from a file
  TText Name;           // key as written; collection members carry "(" + id + ")"
  TText RuleName;       // key under which the rules are looked up (Name or the macro key matched)
  TText Value;          // value without double quotes; list items joined by ","; block text
  TText CatType = DefaultCatType();
  TText RequiredWords;
  TText OnChange;
  TText OnCheck;
  TText Mask;
  TText MacroPrefix;
  TText Hint;
  TText RawValue;       // value as written after "key:" (quotes kept, comment removed)
  bool HasRequiredWords = false;
  bool IsArray = false;
  bool IsBlock = false;
  TText VisibleName;
  bool Visible = true;
  bool ReadOnly = false;
  bool Required = true;
  TText CollectionKey;  // raw text of the line that opened the collection item
  TText Comment;
  std::int32_t IconIndex = -1;
  bool InCollection = false;
  std::vector<TAddParamOpt> AllowAdd;
  TText CollectionIds;  // ids of collections opened under this node, each followed by ";"
  TCatObjects Children;
  std::vector<TCatMacro> Macros;
};

}  // namespace zkv
