// Rule attributes: the "cat_" keys of the rules file copied into each node.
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

 private:
  const TCatYAMLNestedObject* node_ = nullptr;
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

// Appends the entries of cat_allowadd to the node; true when there was one.
bool AllowAddFrom(const RuleScope& scope, TCatYAMLNestedObject* node) {
  const TCatYAMLNestedObject* list = scope.Attribute("cat_allowadd");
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
    return RunNamedScript(ScriptNameIn(text.view()), node, params);
  }
  return text;
}

bool TYAMLFile::GetAllowAdd(std::string_view path, TCatYAMLNestedObject* node) const {
  return AllowAddFrom(RuleScope(*this, path), node);
}

void TYAMLFile::EvaluateRuleAttributes(TCatYAMLNestedObject* node, std::string_view path, AttributeOrder order) {
  if (rules_ == nullptr) return;  // a node without rules keeps the defaults it was created with
  const RuleScope scope = readMemo_ && readMemo_->Prepare(*this, path) ? RuleScope(readMemo_->RuleNode())
                                                                        : RuleScope(*this, path);
  node->IconIndex = IconIndexOf(scope.Attribute("cat_iconindex"));
  node->Visible = BooleanWord(scope.Attribute("cat_visible"), true);
  TText words = TrimmedText(scope.Attribute("cat_requiredwords"));
  node->HasRequiredWords = !words.empty();
  SetRuleText(node, &TCatRuleData::RequiredWords, std::move(words));
  node->ReadOnly = BooleanWord(scope.Attribute("cat_readonly"), false);
  node->CatType = TypeOf(scope.Attribute("cat_type"));
  SetRuleText(node, &TCatRuleData::VisibleName, VisibleNameFrom(scope.Attribute("cat_visiblename"), path, node));
  if (order == AttributeOrder::Read) {
    node->Required = BooleanWord(scope.Attribute("cat_required"), true);
    SetRuleText(node, &TCatRuleData::Mask, TrimmedText(scope.Attribute("cat_mask")));
  }
  SetRuleText(node, &TCatRuleData::Hint, TrimmedText(scope.Attribute("cat_hint")));
  SetRuleText(node, &TCatRuleData::OnChange, TrimmedText(scope.Attribute("cat_onchange")));
  SetRuleText(node, &TCatRuleData::OnCheck, TrimmedText(scope.Attribute("cat_oncheck")));
  // An added node gets no Mask until the file is read again.
  if (order == AttributeOrder::Added) node->Required = BooleanWord(scope.Attribute("cat_required"), true);
  AllowAddFrom(scope, node);
}

}  // namespace zkv
