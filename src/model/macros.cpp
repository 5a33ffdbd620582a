// Which macro key of the rules file a node's key matches, and the values the
// macros took; "$PARENTMACRO" in visible names.
#include <iterator>

#include "model/integer_conversion.h"
#include "model/key_compare.h"
#include "model/yaml_file.h"

namespace zkv {

namespace {

const std::vector<TMacrosParserHelper>& NoMacroKeys() {
  static const std::vector<TMacrosParserHelper> kNone;
  return kNone;
}

}  // namespace

const std::vector<TMacrosParserHelper>& TYAMLFile::MacroKeys() const noexcept {
  return macroKeys_ ? *macroKeys_ : NoMacroKeys();
}

void TYAMLFile::ProcessMacros(TCatYAMLNestedObject* node) {
  if (node->HasRuleData()) node->EditRule().MacroPrefix = TText();
  node->RuleName = node->Name;
  macroKeys_ = nullptr;

  // Only a rules root spelled exactly like this file's name enables macros.
  if (rules_ == nullptr || rules_->Roots().FindExact(fileName_) == nullptr) return;

  const std::string_view path = node->Path.view();
  const auto lastColon = path.rfind(':');
  const std::string_view parentPart = lastColon == std::string_view::npos ? std::string_view() : path.substr(0, lastColon);

  TRuleWalkMemo* memo = readMemo_ && readMemo_->Prepare(*this, path) ? readMemo_.get() : nullptr;
  const TCatYAMLNestedObject* flag = nullptr;
  if (memo != nullptr) {
    // The same lookup as below, from the parent's rules node.
    const TCatYAMLNestedObject* parentRule = memo->ParentRuleNode();
    const TCatYAMLNestedObject* rule = parentRule ? parentRule->Children.FindLoose(node->Name.view()) : nullptr;
    flag = rule ? rule->Children.FindLoose("cat_nomacrocheck") : nullptr;
    if (flag != nullptr && flag->Name.view() != "cat_nomacrocheck") flag = nullptr;
  } else {
    std::string noMacroCheck = fileName_ + ":";
    if (!parentPart.empty()) noMacroCheck += RulePathOf(parentPart) + ":";
    noMacroCheck += node->Name + ":cat_nomacrocheck";
    flag = rules_->FindNode(noMacroCheck);
  }
  if (flag != nullptr) {
    const std::string_view v = TrimBlanks(flag->Value.view());
    if (v == "true" || v == "yes") return;
  }

  if (!rules_->macroCache_) rules_->macroCache_ = std::make_unique<TMacroKeyCache>();
  macroKeys_ = &rules_->macroCache_->KeysOf(*rules_);
  const std::vector<TMacroKeyPattern>& patterns = rules_->macroCache_->PatternsOf(*rules_);
  if (patterns.empty()) return;

  // The first key under this node's parent whose literals all occur in the name.
  std::string work(node->Name.view());
  const TMacroKeyPattern* taken = nullptr;
  if (memo != nullptr) {
    for (const TMacroKeyPattern* pattern : memo->Candidates(patterns)) {
      if (PassesLiteralTest(*pattern, work)) {
        taken = pattern;
        break;
      }
    }
  } else {
    const std::string needle = fileName_ + ":" + std::string(parentPart);
    for (const TMacroKeyPattern& pattern : patterns) {
      if (pattern.Key.RuleParentPath.view().find(needle) == std::string_view::npos) continue;
      if (PassesLiteralTest(pattern, work)) {
        taken = &pattern;
        break;
      }
    }
  }
  if (taken == nullptr) return;

  TCatRuleData& rule = node->EditRule();
  if (taken->SetsMacroPrefix) rule.MacroPrefix = taken->MacroPrefix;
  std::vector<TCatMacro> records = taken->Records;
  const bool passes = ExtractMacroValues(*taken, node->Name.view(), records) && MacroRecordsPass(records);
  // The records stay on the node whether or not the key matched: the validator reports them.
  rule.Macros.insert(rule.Macros.end(), std::make_move_iterator(records.begin()),
                     std::make_move_iterator(records.end()));
  if (passes) node->RuleName = taken->Key.MacroSegment;
}

std::string TYAMLFile::ExpandParentMacros(std::string_view text, std::string_view path) const {
  constexpr std::string_view kWord = "$PARENTMACRO";
  std::string replacement;
  if (const TCatYAMLNestedObject* node = FindNode(path)) {
    const auto& macros = node->Rule().Macros;
    if (!macros.empty()) replacement = macros.front().MacroValue.str();
  } else {
    const auto colon = path.rfind(':');
    replacement = colon == std::string_view::npos ? std::string() : std::string(path.substr(0, colon));
  }

  std::string out;
  std::size_t scan = 0;
  while (true) {
    const auto at = text.find(kWord, scan);
    if (at == std::string_view::npos) break;
    std::size_t end = at + kWord.size();  // one past the macro
    if (end < text.size() && (text[end] == '(' || text[end] == '<')) {
      const auto close = text.find(')');
      const auto angle = text.find('>');
      std::size_t last = 0;
      if (close != std::string_view::npos) last = close + 1;
      if (angle != std::string_view::npos) last = std::max(last, angle + 1);
      if (last > end) end = last;  // no closing bracket after it: only the word is replaced
    }
    out.append(text.substr(scan, at - scan));
    out.append(replacement);
    scan = end;
  }
  out.append(text.substr(scan));
  return out;
}

}  // namespace zkv
