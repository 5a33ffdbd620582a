// Rule attributes: the "cat_" keys of the rules file copied into each node.
#include <array>

#include "model/integer_conversion.h"
#include "model/key_compare.h"
#include "model/yaml_file.h"

namespace zkv {

namespace {

// Where the attributes of the node at `path` stand in the rules file:
// FileName:RulePathOf(path):key. The walk to the rule node is made once per
// node, and each attribute is then a lookup among that node's children, with
// the same matching as a FindNode of the whole attribute path.
class RuleScope {
 public:
  // The scope of a rules node already found (nullptr: no rules for the node).
  explicit RuleScope(const TCatYAMLNestedObject* ruleNode) : node_(ruleNode) {}
  RuleScope(const TYAMLFile& file, std::string_view path) {
    const TYAMLFile* rules = file.Rules();
    if (rules == nullptr) return;
    node_ = WalkLoose(rules->Roots(), file.FileName() + ":" + file.RulePathOf(path) + ":");
  }

  // The attribute node `key` ("cat_type", or "cat_allowadd:vlan"): inner
  // segments matched loosely, the last exactly.
  const TCatYAMLNestedObject* Attribute(std::string_view key) const {
    const TCatYAMLNestedObject* at = node_;
    std::string_view rest = key;
    std::string_view segment;
    while (at != nullptr && !rest.empty()) {
      const auto colon = rest.find(':');
      segment = rest.substr(0, colon);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      at = at->Children.FindLoose(segment);
    }
    return at != nullptr && at != node_ && at->Name.view() == segment ? at : nullptr;
  }

  const TCatYAMLNestedObject* Node() const noexcept { return node_; }

 private:
  const TCatYAMLNestedObject* node_ = nullptr;
};

// The attributes a node takes from its rule node, found in one pass over that
// node's children instead of one search each: with few children a search is a
// scan, and a read makes a dozen of them for every line.
class RuleAttributeSet {
 public:
  enum Attr { IconIndex, Visible, RequiredWords, ReadOnly, Type, VisibleName, Required, Mask, Hint, OnChange,
              OnCheck, AllowAdd, kCount };

  explicit RuleAttributeSet(const RuleScope& scope) {
    const TCatYAMLNestedObject* ruleNode = scope.Node();
    if (ruleNode == nullptr) return;
    if (ruleNode->Children.size() > kScanLimit) {  // searched through the children's index
      for (int i = 0; i < kCount; ++i) found_[i] = scope.Attribute(kNames[i]);
      return;
    }
    // As Attribute does: the first child whose key matches loosely decides,
    // and it counts only when its key is written exactly.
    std::array<bool, kCount> decided{};
    for (const TCatYAMLNestedObject* child : ruleNode->Children) {
      const std::string_view name = child->Name.view();
      const std::string_view trimmed = TrimBlanks(name);
      if (trimmed.size() < 4 || !EqualIgnoringAsciiCase(trimmed.substr(0, 4), "cat_")) continue;
      for (int i = 0; i < kCount; ++i) {
        if (decided[i] || !EqualIgnoringAsciiCase(trimmed, kNames[i])) continue;
        decided[i] = true;
        found_[i] = name == kNames[i] ? child : nullptr;
        break;
      }
    }
  }

  const TCatYAMLNestedObject* operator[](Attr a) const noexcept { return found_[a]; }

 private:
  static constexpr std::size_t kScanLimit = 16;
  static constexpr std::array<std::string_view, kCount> kNames = {
      "cat_iconindex", "cat_visible", "cat_requiredwords", "cat_readonly", "cat_type",    "cat_visiblename",
      "cat_required",  "cat_mask",    "cat_hint",          "cat_onchange", "cat_oncheck", "cat_allowadd"};
  std::array<const TCatYAMLNestedObject*, kCount> found_{};
};

const TCatYAMLNestedObject* AttributeNode(const TYAMLFile& file, std::string_view path, std::string_view key) {
  return RuleScope(file, path).Attribute(key);
}

TText TrimmedText(const TCatYAMLNestedObject* attr) {
  if (attr == nullptr) return TText();
  const std::string_view v = attr->Value.view();
  const std::string_view t = TrimBlanks(v);
  return t.size() == v.size() ? attr->Value : TText(t);
}

// "true"/"yes" and "false"/"no" exactly; anything else keeps the default.
bool BooleanWord(const TCatYAMLNestedObject* attr, bool defaultValue) {
  if (attr == nullptr) return defaultValue;
  const std::string_view t = TrimBlanks(attr->Value.view());
  if (t == "true" || t == "yes") return true;
  if (t == "false" || t == "no") return false;
  return defaultValue;
}

TText TypeOf(const TCatYAMLNestedObject* attr) { return attr ? TrimmedText(attr) : DefaultCatType(); }

std::int32_t IconIndexOf(const TCatYAMLNestedObject* attr) {
  std::int32_t v = -1;
  if (attr == nullptr || !TryConvertInteger(TrimBlanks(attr->Value.view()), v)) return -1;
  return v;
}

TAddParamOpt AddParamOptFrom(const TCatYAMLNestedObject& entry) {
  TAddParamOpt opt;
  for (const TCatYAMLNestedObject* d : entry.Children) {
    const std::string_view key = d->Name.view();
    if (key == "name") {
      opt.Name = d->Value;
      const std::string_view trimmed = TrimBlanks(d->Value.view());
      if (auto p = trimmed.find("$INT"); p != std::string_view::npos) opt.NamePrefix = trimmed.substr(0, p);
      if (auto p = trimmed.find("$SCRIPT"); p != std::string_view::npos) opt.NamePrefix = trimmed.substr(0, p);
    } else if (key == "addasnode") {
      opt.AddAsNode = BooleanWord(d, true);
    } else if (key == "cat_type") {
      opt.CatType = d->Value;
    } else if (key == "cat_defval") {
      opt.DefVal = d->Value;
    } else if (key == "cat_hint") {
      opt.Hint = d->Value;
    } else if (key == "paramname") {
      opt.ParamName = d->Value;
    } else if (key == "doonclick") {
      opt.DoOnClick = d->Value;
    }
  }
  return opt;
}

// Appends the entries of cat_allowadd (`list`, the scope's attribute) to the
// node; true when there was one.
bool AllowAddFrom(const RuleScope& scope, const TCatYAMLNestedObject* list, TCatYAMLNestedObject* node) {
  if (list == nullptr || list->Children.empty()) return false;
  bool any = false;
  for (const TCatYAMLNestedObject* entry : list->Children) {
    if (entry->Name.empty()) continue;  // a comment or empty line among the options
    const TCatYAMLNestedObject* found = scope.Attribute("cat_allowadd:" + entry->Name);
    if (found == nullptr) continue;
    node->EditRule().AllowAdd.push_back(AddParamOptFrom(*found));
    any = true;
  }
  return any;
}

// Stores a rule text only when there is one, so nodes without rules stay small.
void SetRuleText(TCatYAMLNestedObject* node, TText TCatRuleData::*field, TText value) {
  if (value.empty() && !node->HasRuleData()) return;
  node->EditRule().*field = std::move(value);
}

}  // namespace

TText TYAMLFile::GetType(std::string_view path) const { return TypeOf(AttributeNode(*this, path, "cat_type")); }
TText TYAMLFile::GetHint(std::string_view path) const { return TrimmedText(AttributeNode(*this, path, "cat_hint")); }
TText TYAMLFile::GetMask(std::string_view path) const { return TrimmedText(AttributeNode(*this, path, "cat_mask")); }
TText TYAMLFile::GetOnChange(std::string_view path) const {
  return TrimmedText(AttributeNode(*this, path, "cat_onchange"));
}
TText TYAMLFile::GetOnCheck(std::string_view path) const {
  return TrimmedText(AttributeNode(*this, path, "cat_oncheck"));
}
bool TYAMLFile::GetVisible(std::string_view path) const {
  return BooleanWord(AttributeNode(*this, path, "cat_visible"), true);
}
bool TYAMLFile::GetReadOnly(std::string_view path) const {
  return BooleanWord(AttributeNode(*this, path, "cat_readonly"), false);
}
bool TYAMLFile::GetRequired(std::string_view path) const {
  return BooleanWord(AttributeNode(*this, path, "cat_required"), true);
}
std::int32_t TYAMLFile::GetIconIndex(std::string_view path) const {
  return IconIndexOf(AttributeNode(*this, path, "cat_iconindex"));
}

bool TYAMLFile::GetRequiredWords(std::string_view path, TText& words) const {
  words = TrimmedText(AttributeNode(*this, path, "cat_requiredwords"));
  return !words.empty();
}

TText TYAMLFile::GetVisibleName(std::string_view path, TCatYAMLNestedObject* node) {
  return VisibleNameFrom(AttributeNode(*this, path, "cat_visiblename"), path, node);
}

TText TYAMLFile::VisibleNameFrom(const TCatYAMLNestedObject* attr, std::string_view path, TCatYAMLNestedObject* node) {
  if (attr == nullptr) return TText();
  const TText text = attr->Value;
  if (text.contains("$PARENTMACRO")) return ExpandParentMacros(text.view(), path);
  if (text.contains("$SCRIPT")) {
    const TScriptProcessorParams params{TText("Configurator"), TText()};
    // The reader, AddNode and a rename hold the node being named and its
    // parents: a caption script may read the tree, not add, delete or rename.
    ++structureHeld_;
    struct Release {
      int& held;
      ~Release() { --held; }
    } release{structureHeld_};
    return RunNamedScript(ScriptNameIn(text.view()), node, params);
  }
  return text;
}

bool TYAMLFile::GetAllowAdd(std::string_view path, TCatYAMLNestedObject* node) const {
  const RuleScope scope(*this, path);
  return AllowAddFrom(scope, scope.Attribute("cat_allowadd"), node);
}

void TYAMLFile::EvaluateRuleAttributes(TCatYAMLNestedObject* node, std::string_view path, AttributeOrder order) {
  if (rules_ == nullptr) return;  // a node without rules keeps the defaults it was created with
  const RuleScope scope = readMemo_ && readMemo_->Prepare(*this, path) ? RuleScope(readMemo_->RuleNode())
                                                                        : RuleScope(*this, path);
  using A = RuleAttributeSet;
  const RuleAttributeSet attributes(scope);
  node->IconIndex = IconIndexOf(attributes[A::IconIndex]);
  node->Visible = BooleanWord(attributes[A::Visible], true);
  TText words = TrimmedText(attributes[A::RequiredWords]);
  node->HasRequiredWords = !words.empty();
  SetRuleText(node, &TCatRuleData::RequiredWords, std::move(words));
  node->ReadOnly = BooleanWord(attributes[A::ReadOnly], false);
  node->CatType = TypeOf(attributes[A::Type]);
  SetRuleText(node, &TCatRuleData::VisibleName, VisibleNameFrom(attributes[A::VisibleName], path, node));
  if (order == AttributeOrder::Read) {
    node->Required = BooleanWord(attributes[A::Required], true);
    SetRuleText(node, &TCatRuleData::Mask, TrimmedText(attributes[A::Mask]));
  }
  SetRuleText(node, &TCatRuleData::Hint, TrimmedText(attributes[A::Hint]));
  SetRuleText(node, &TCatRuleData::OnChange, TrimmedText(attributes[A::OnChange]));
  SetRuleText(node, &TCatRuleData::OnCheck, TrimmedText(attributes[A::OnCheck]));
  // An added node gets no Mask until the file is read again.
  if (order == AttributeOrder::Added) node->Required = BooleanWord(attributes[A::Required], true);
  AllowAddFrom(scope, attributes[A::AllowAdd], node);
}

}  // namespace zkv
