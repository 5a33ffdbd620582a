// Rule resolution for TConfigValidator: the rule path of the node being
// validated with a re-check of the macro values in its name, and the
// matching of child names against child list entries written with macros.
#include <array>

#include "model/integer_conversion.h"
#include "model/key_compare.h"
#include "model/macro_keys.h"
#include "validation/config_validator.h"
#include "validation/number_format.h"

namespace zkv {

namespace {

std::string_view LastSegmentOf(std::string_view path) {
  const auto colon = path.rfind(':');
  return colon == std::string_view::npos ? path : path.substr(colon + 1);
}

// The part of `name` a "$SCRIPT" macro of `ruleKey` stands for: the name
// without as many characters as the key has in front of its "$SCRIPT".
std::string_view ScriptPartOf(std::string_view name, std::string_view ruleKey) {
  const std::size_t prefix = std::min(ruleKey.find("$SCRIPT"), ruleKey.size());
  return prefix >= name.size() ? std::string_view() : name.substr(prefix);
}

// An "int" macro value, tested without one leading "0"; sets the record's
// leading-zero flag as the model does when it reads a name.
bool IntValuePasses(TCatMacro& record, std::string_view value, std::int32_t& converted) {
  record.HadLeadingZero = false;
  if (value.size() >= 2 && value[0] == '0') {
    record.HadLeadingZero = true;
    value.remove_prefix(1);
  }
  return TryConvertInteger(value, converted);
}

bool InRange(const TCatMacro& record, std::int32_t v) {
  return !record.HasRange || (v >= record.RangeMin && v <= record.RangeMax);
}

}  // namespace

std::int32_t TConfigValidator::CheckPathMacros(std::string_view path, TYAMLFile& file, std::string& rulePath) {
  rulePath = file.RulePathOf(path);
  const std::string_view s = LastSegmentOf(path);
  const std::string_view rs = LastSegmentOf(rulePath);
  const bool scriptKey = rs.find("$SCRIPT") != std::string_view::npos;

  // Only top-level names are re-checked: a node created from a macro key
  // there carries the values its name gave.
  if (TCatYAMLNestedObject* top = file.FindNode(s); top != nullptr && !scriptKey) {
    if (!top->HasRuleData()) return 0;
    std::vector<TCatMacro>& records = top->EditRule().Macros;
    const auto m = static_cast<std::int32_t>(records.size());
    std::int32_t valid = 0;
    std::int32_t result = 0;
    for (TCatMacro& record : records) {
      if (record.Kind == "int") {
        std::int32_t v = 0;
        if (!IntValuePasses(record, record.MacroValue.view(), v)) {
          AddError(28, "", "", path, "", "", -1, "", "", -1);
        } else if (!InRange(record, v)) {
          const TNumberFormat format = CurrentNumberFormat();
          AddError(27, "", "", path, "", "", -1, FloatToText(record.RangeMin, format),
                   FloatToText(record.RangeMax, format), -1);
        } else {
          ++valid;
        }
      } else if (record.Kind == "pm" || record.Kind == "regexp" || record.Kind == "script") {
        valid = m;
      }
      result = valid == m ? 0 : m - valid;
    }
    return result;
  }

  if (scriptKey) {
    const auto open = rs.find('(');
    const auto close = open == std::string_view::npos ? open : rs.find(')', open + 1);
    if (close == std::string_view::npos) return 0;
    const std::string script = ScriptText(rs.substr(open + 1, close - open - 1));
    if (script.empty()) return 0;
    TCatYAMLNestedObject* node = file.FindNode(path);
    if (node == nullptr || node->RuleName.empty()) return 0;
    const std::string checking(ScriptPartOf(s, node->RuleName.view()));
    const std::int32_t r = RunCheckScript(std::string(TrimBlanks(script)), file, node, checking);
    if (r == 0) return 0;
    AddError(r, "", "", path, "", "", -1, "", "", -1);
    return 1;
  }

  // A literal rule path: nested nodes read with literal rules have rule paths
  // equal to their paths too, so only a rule path the rules file does not
  // hold means that nothing describes the node.
  if (rulePath == path && rules_.FindNode(file.FileName() + ":" + rulePath) == nullptr) {
    AddError(29, "", "", path, "", "", -1, "", "", -1);
    return 1;
  }
  return 0;
}

std::int32_t TConfigValidator::MatchParamPattern(std::string_view name, std::string_view pattern, TYAMLFile& file,
                                                 std::string_view path) {
  static constexpr std::array<std::string_view, 2> kWords{"$INT", "$SCRIPT"};
  std::vector<TCatMacro> records;
  std::vector<std::string> pieces;
  // A macro without a usable closing bracket cannot be cut: nothing matches it.
  if (!CutMacroKey(pattern, kWords, records, pieces)) return -1;
  const std::vector<std::string> values = MarkMacroValues(pieces, name);
  if (values.size() != records.size()) return -1;

  std::int32_t passed = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    TCatMacro& record = records[i];
    if (record.Kind == "int") {
      std::int32_t v = 0;
      if (IntValuePasses(record, values[i], v) && InRange(record, v)) ++passed;
      continue;
    }
    const std::string script = ScriptText(record.ScriptName.view());
    TCatYAMLNestedObject* node = script.empty() ? nullptr : file.FindNode(path);
    if (node == nullptr || node->RuleName.empty()) {
      ++passed;
      continue;
    }
    // The script sees the node being validated, as a check of its own name does.
    const std::string checking(ScriptPartOf(LastSegmentOf(path), node->RuleName.view()));
    const std::int32_t r = RunCheckScript(std::string(TrimBlanks(script)), file, node, checking);
    if (r == 0) {
      ++passed;
    } else {
      AddError(r, "", "", name, "", "", -1, "", "", -1);
    }
  }
  return static_cast<std::int32_t>(records.size()) - passed;
}

}  // namespace zkv
