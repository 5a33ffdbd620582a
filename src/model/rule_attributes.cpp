// Rule attributes: the "cat_" keys of the rules file copied into each node.
#include "model/integer_conversion.h"
#include "model/key_compare.h"
#include "model/yaml_file.h"

namespace zkv {

namespace {

// Finds FileName:RulePathOf(path):key in the rules file.
const TCatYAMLNestedObject* AttributeNode(const TYAMLFile& file, std::string_view path, std::string_view key) {
  const TYAMLFile* rules = file.Rules();
  if (rules == nullptr) return nullptr;
  std::string attributePath = file.FileName() + ":" + file.RulePathOf(path);
  attributePath.push_back(':');
  attributePath.append(key);
  return rules->FindNode(attributePath);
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

}  // namespace

TText TYAMLFile::GetType(std::string_view path) const {
  const TCatYAMLNestedObject* attr = AttributeNode(*this, path, "cat_type");
  return attr ? TrimmedText(attr) : DefaultCatType();
}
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
  const TCatYAMLNestedObject* attr = AttributeNode(*this, path, "cat_iconindex");
  std::int32_t v = -1;
  if (attr == nullptr || !TryConvertInteger(TrimBlanks(attr->Value.view()), v)) return -1;
  return v;
}

bool TYAMLFile::GetRequiredWords(std::string_view path, TText& words) const {
  words = TrimmedText(AttributeNode(*this, path, "cat_requiredwords"));
  return !words.empty();
}

TText TYAMLFile::GetVisibleName(std::string_view path, TCatYAMLNestedObject* node) {
  const TCatYAMLNestedObject* attr = AttributeNode(*this, path, "cat_visiblename");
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
  const TCatYAMLNestedObject* list = AttributeNode(*this, path, "cat_allowadd");
  if (list == nullptr || list->Children.empty()) return false;
  bool any = false;
  for (const TCatYAMLNestedObject* entry : list->Children) {
    const TCatYAMLNestedObject* found = AttributeNode(*this, path, "cat_allowadd:" + entry->Name);
    if (found == nullptr) continue;
    TAddParamOpt opt;
    for (const TCatYAMLNestedObject* d : found->Children) {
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
    node->EditRule().AllowAdd.push_back(std::move(opt));
    any = true;
  }
  return any;
}

// Stores a rule text only when there is one, so nodes without rules stay small.
static void SetRuleText(TCatYAMLNestedObject* node, TText TCatRuleData::*field, TText value) {
  if (value.empty() && !node->HasRuleData()) return;
  node->EditRule().*field = std::move(value);
}

void TYAMLFile::EvaluateRuleAttributes(TCatYAMLNestedObject* node, std::string_view path, AttributeOrder order) {
  if (rules_ == nullptr) return;  // a node without rules keeps the defaults it was created with
  node->IconIndex = GetIconIndex(path);
  node->Visible = GetVisible(path);
  TText words;
  node->HasRequiredWords = GetRequiredWords(path, words);
  SetRuleText(node, &TCatRuleData::RequiredWords, std::move(words));
  node->ReadOnly = GetReadOnly(path);
  node->CatType = GetType(path);
  SetRuleText(node, &TCatRuleData::VisibleName, GetVisibleName(path, node));
  if (order == AttributeOrder::Read) {
    node->Required = GetRequired(path);
    SetRuleText(node, &TCatRuleData::Mask, GetMask(path));
    SetRuleText(node, &TCatRuleData::Hint, GetHint(path));
    SetRuleText(node, &TCatRuleData::OnChange, GetOnChange(path));
    SetRuleText(node, &TCatRuleData::OnCheck, GetOnCheck(path));
  } else {  // an added node gets no Mask until the file is read again
    SetRuleText(node, &TCatRuleData::Hint, GetHint(path));
    SetRuleText(node, &TCatRuleData::OnChange, GetOnChange(path));
    SetRuleText(node, &TCatRuleData::OnCheck, GetOnCheck(path));
    node->Required = GetRequired(path);
  }
  GetAllowAdd(path, node);
}

}  // namespace zkv
