// TCatYAMLNestedObject: one node of a configuration tree — a key line of a
// YAML file, or a comment or empty line held as a node with an empty Name.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/add_param_opt.h"
#include "model/cat_macro.h"
#include "model/cat_objects.h"
#include "model/text.h"

namespace zkv {

// A line that is not an entry of the tree but must come back when the file is
// written: a blank line, a whole-line comment, a sequence item the model does
// not represent (a scalar among mappings, an item line holding only an anchor
// or a tag), or text outside the layouts the reader knows, kept as it stood.
struct TCatKeptLine {
  enum class Kind : std::uint8_t {
    Blank,
    Comment,     // written at `Level` units
    Item,        // a "- ..." line written at `Level` units
    ItemOpener,  // the same, and the next entry continues that item without a dash of its own
    Verbatim,    // written exactly as read
  };
  Kind kind = Kind::Blank;
  std::int32_t Level = 0;
  TText Text;
};

// Fields that only nodes with rules, macro keys or collections fill. They
// live apart so that the many nodes without them stay small.
struct TCatRuleData {
  // From the small-object pool, like the nodes that hold them.
  static void* operator new(std::size_t size);
  static void operator delete(void* data) noexcept;

  TText RequiredWords;  // cat_requiredwords
  TText OnChange;       // cat_onchange
  TText OnCheck;        // cat_oncheck
  TText Mask;           // cat_mask
  TText MacroPrefix;    // the matched macro key without its macro text ("vlan" for "vlan$INT(1..4094)")
  TText Hint;           // cat_hint
  TText VisibleName;    // cat_visiblename, expanded
  std::vector<TAddParamOpt> AllowAdd;  // entries of cat_allowadd
  std::vector<TCatMacro> Macros;       // macro values of the macro key the name was tested against
  TText CollectionIds;  // ids of collections opened under this node, each followed by ";"
  std::vector<TCatKeptLine> Leading;  // the lines that stood right before this node's line
};

struct TCatYAMLNestedObject {
  TCatYAMLNestedObject() = default;
  // Destroys the subtree iteratively: trees of any depth are freed without recursion.
  ~TCatYAMLNestedObject();
  TCatYAMLNestedObject(const TCatYAMLNestedObject&) = delete;
  TCatYAMLNestedObject& operator=(const TCatYAMLNestedObject&) = delete;
  TCatYAMLNestedObject(TCatYAMLNestedObject&&) = default;
  TCatYAMLNestedObject& operator=(TCatYAMLNestedObject&&) = default;
  // Nodes come from the small-object pool: a file's nodes are made and freed together.
  static void* operator new(std::size_t size);
  static void operator delete(void* node) noexcept;

  TText Path;           // full path inside the file, "eth0:ip"; empty for roots read from a file
  TText Name;           // key as written; collection members carry "(" + id + ")"
  TText RuleName;       // key under which the rules are looked up (Name or the macro key matched)
  TText Value;          // value without double quotes; list items joined by ","; block text
  TText CatType = DefaultCatType();
  TText RawValue;       // value as written after "key:" (quotes kept, comment removed)
  TText CollectionKey;  // raw text of the line that opened the collection item
  TText Comment;
  std::int32_t IconIndex = -1;
  // One bit each: with the rare fields apart this keeps a node at 88 bytes.
  bool HasRequiredWords : 1 = false;
  bool IsArray : 1 = false;
  bool IsBlock : 1 = false;
  bool Visible : 1 = true;
  bool ReadOnly : 1 = false;
  bool Required : 1 = true;
  bool InCollection : 1 = false;
  // Changed since the file was read: a save writes this node's line anew and
  // every other line as it was read.
  bool ValueEdited : 1 = false;
  bool NameEdited : 1 = false;
  // The line (from 1) the node's key was read from; 0 for a node added since,
  // or one past kMaxSourceLine.
  std::uint32_t SourceLine : 23 = 0;
  static constexpr std::uint32_t kMaxSourceLine = (1u << 23) - 1;
  TCatObjects Children;

  // The rule and macro fields; all empty when none was set.
  const TCatRuleData& Rule() const noexcept { return rule_ ? *rule_ : EmptyRuleData(); }
  TCatRuleData& EditRule() {
    if (!rule_) rule_ = std::make_unique<TCatRuleData>();
    return *rule_;
  }
  bool HasRuleData() const noexcept { return rule_ != nullptr; }
  const TText& CollectionIds() const noexcept { return Rule().CollectionIds; }
  const std::vector<TCatKeptLine>& Leading() const noexcept { return Rule().Leading; }

 private:
  static const TCatRuleData& EmptyRuleData() noexcept;
  std::unique_ptr<TCatRuleData> rule_;
};

}  // namespace zkv
