/*
 * Checks one node of a configuration file against rules read once at construction. Build turns
 * each rule path without ":cat_" into an entry of values_, indexed by two maps, and then reads the
 * error templates. Validate clears errors_, resolves the node's rule path, finds the entry, checks
 * children and value, and runs the node's check script last; what the steps find goes to errors_,
 * whose size is the result. Scripts may change the tree along the way, so nodes are looked up
 * again and texts are copied before a script can run.
 */
#include "validation/config_validator.h"

#include <algorithm>
#include <unordered_set>

#include "model/integer_conversion.h"
#include "model/key_compare.h"
#include "model/yaml_reader.h"
#include "validation/error_template.h"
#include "validation/script_host.h"
#include "validation/split_list.h"
#include "validation/typed_value_check.h"
#include "validation/value_range.h"

namespace zkv {

namespace {

constexpr std::string_view kTemplatesPath = "configurator:validatorerr";

// Without a colon, find gives npos and substr returns the whole path, so a top-level path is its
// own first segment.
std::string_view FirstSegment(std::string_view path) { return path.substr(0, path.find(':')); }

std::string_view LastSegment(std::string_view path) {
  const auto colon = path.rfind(':');
  return colon == std::string_view::npos ? path : path.substr(colon + 1);
}

// Changes A to Z only, so the result does not depend on the locale and other bytes pass unchanged.
std::string Lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return out;
}

// The zero byte keeps pairs apart that would read the same when joined: "ab" with "c" and "a" with
// "bc" get different keys.
std::string NameKey(std::string_view confName, std::string_view paramName) {
  std::string key(confName);
  key.push_back('\0');
  key.append(paramName);
  return key;
}

bool IsPattern(std::string_view entry) {
  return entry.find("$INT") != std::string_view::npos || entry.find("$SCRIPT") != std::string_view::npos;
}

void AppendListed(std::string& list, std::string_view item) {
  if (!list.empty()) list.push_back(',');
  list.append(item);
}

// The error number of a failed type check; 0 for a test that cannot fail.
std::int32_t ErrorCodeOf(const TTypeKeyword& type, TCheckFailure kind) {
  // List numbers are the single-value numbers plus 10: an Int out of range is 2, in a list 12.
  // Only Int and Float tell a range failure from a malformed value; the other types give one
  // number for both.
  const bool range = kind == TCheckFailure::Range;
  switch (type.Element) {
    case TValueType::Int: return type.IsList ? (range ? 12 : 13) : (range ? 2 : 3);
    case TValueType::Float: return type.IsList ? (range ? 14 : 15) : (range ? 4 : 5);
    case TValueType::IP: return type.IsList ? 16 : 6;
    case TValueType::CIDR: return type.IsList ? 17 : 7;
    case TValueType::IPPort: return type.IsList ? 18 : 8;
    case TValueType::IPMcast: return type.IsList ? 19 : 9;
    case TValueType::Bool: return type.IsList ? 20 : 10;
    case TValueType::Str: return type.IsList ? 21 : 11;
    case TValueType::Var:
    case TValueType::Unknown: return 0;
  }
  return 0;
}

}  // namespace

TConfigValidator::TConfigValidator(const std::string& rulesFileName) {
  rules_.LoadFromFile(rulesFileName);
  Build();
}

TConfigValidator::TConfigValidator(const TYAMLFile& rules) {
  rules_.LoadFromText(rules.GetText(), rules.FileName());
  Build();
}

void TConfigValidator::Build() {
  for (const TText& path : rules_.PathList()) {
    // A path such as "net:port:cat_type" is an attribute that ReadEntry fetches for "net:port", so
    // it gets no entry of its own. The test looks anywhere in the path and so also skips whatever
    // lies below an attribute.
    if (!path.contains(":cat_")) ReadEntry(path);
  }
  ReadTemplates();
}

void TConfigValidator::ReadEntry(const TText& rulePath) {
  const std::string_view l = rulePath.view();
  TCatVerificationValue entry;
  entry.RulePath = rulePath;
  entry.ConfName = FirstSegment(l);
  entry.ParamName = LastSegment(l);

  const std::string prefix = rulePath + ":";
  if (const TCatYAMLNestedObject* list = rules_.FindNode(prefix + "cat_parameters")) {
    for (std::string& item : SplitList(list->Value.view())) {
      // Whether a child is required is written at the child's own rule, not in the parent's list.
      // A child without "cat_required" counts as "False" and becomes optional. Any word other than
      // the four below puts the item in neither list, so the child check has no entry to match it
      // by.
      const TCatYAMLNestedObject* required = rules_.FindNode(prefix + item + ":cat_required");
      const std::string word = Lowered(TrimBlanks(required ? required->Value.view() : std::string_view("False")));
      if (word == "true" || word == "yes") {
        entry.RequiredParams.push_back(std::move(item));
      } else if (word == "false" || word == "no") {
        entry.OptionalParams.push_back(std::move(item));
      }
    }
  }
  const TCatYAMLNestedObject* type = rules_.FindNode(prefix + "cat_type");
  entry.ValueType = type ? type->Value : DefaultCatType();
  // For types that read no range, "cat_range" is ignored and Min and Max keep their defaults. A
  // missing range goes to ReadRange as nullopt, which keeps it apart from one that is present but
  // empty.
  if (TypeReadsRange(entry.ValueType.view())) {
    const TCatYAMLNestedObject* range = rules_.FindNode(prefix + "cat_range");
    TRange bounds = ReadRange(range ? std::optional<std::string_view>(range->Value.view()) : std::nullopt);
    entry.Min = std::move(bounds.Min);
    entry.Max = std::move(bounds.Max);
  }
  if (const TCatYAMLNestedObject* words = rules_.FindNode(prefix + "cat_requiredwords")) entry.RequiredWords = words->Value;
  if (const TCatYAMLNestedObject* symbols = rules_.FindNode(prefix + "cat_requiredsymbtype")) {
    entry.RequiredSymbType = symbols->Value;
  }

  // Taken before push_back, so it is the position the entry is about to get. The map keys must
  // also be built before the entry is moved from.
  const auto index = static_cast<std::int32_t>(values_.size());
  byRulePath_.try_emplace(rulePath.str(), index);
  // try_emplace keeps the first index. With "net:a:port" read before "net:b:port", both make the
  // key of "net" and "port", and it stays with the entry of "net:a:port".
  byLastSegment_.try_emplace(NameKey(entry.ConfName.view(), entry.ParamName.view()), index);
  values_.push_back(std::move(entry));
}

void TConfigValidator::ReadTemplates() {
  const TCatYAMLNestedObject* node = rules_.FindNode(kTemplatesPath);
  if (node == nullptr) return;
  const std::string prefix = std::string(kTemplatesPath) + ":";
  for (const TCatYAMLNestedObject* child : node->Children) {
    if (child->Name.empty()) continue;  // comment lines
    const std::string base = prefix + child->Name + ":";
    const TText codeText = rules_.GetValue(base + "code");
    const TText templateText = rules_.GetValue(base + "text");
    std::int32_t code = 0;
    // A code that is no number becomes 0, and 0 is dropped below together with blank texts. Code 0
    // therefore never has a template.
    if (!TryConvertInteger(TrimBlanks(codeText.view()), code)) code = 0;
    const std::string_view text = TrimBlanks(templateText.view());
    if (code != 0 && !text.empty()) templates_.push_back(TCatValidationError{code, TText(text)});
  }
}

TText TConfigValidator::FindErrorText(std::int32_t code) const {
  for (const TCatValidationError& t : templates_) {
    if (t.Code == code) return t.Text;
  }
  return TText();
}

void TConfigValidator::AddError(std::int32_t code, std::string_view listText, std::string_view confName,
                                std::string_view paramPath, std::string_view value, std::string_view elementValue,
                                std::int32_t elementIndex, std::string_view min, std::string_view max,
                                std::int32_t lineNumber) {
  // Held in a local because the expansion reads it through a view. The arguments are views too,
  // but need to live only for this call, as the expanded text is a new string.
  const TText templ = FindErrorText(code);
  errors_.push_back(ExpandErrorTemplate(
      templ.view(), TErrorArguments{listText, confName, paramPath, value, elementValue, elementIndex, min, max,
                                    lineNumber}));
}

std::int32_t TConfigValidator::FindValueIndex(std::string_view confName, std::string_view rulePath) const {
  // For "net" and "eth0:port" the first lookup is "net:eth0:port"; if that fails, the second asks
  // for "net" with the last segment "port".
  std::string full(confName);
  full.push_back(':');
  full.append(rulePath);
  if (auto it = byRulePath_.find(full); it != byRulePath_.end()) return it->second;
  // Rule paths of one configuration that end in the same key share the
  // first one's rules when the node's own rule path has no entry.
  if (auto it = byLastSegment_.find(NameKey(confName, LastSegment(rulePath))); it != byLastSegment_.end()) {
    return it->second;
  }
  return -1;
}

std::string TConfigValidator::ScriptText(std::string_view name) const {
  const TCatYAMLNestedObject* script = rules_.FindNode("configurator:scripts:" + std::string(name));
  // Only the blank test trims; the script is returned with its own spacing.
  if (script == nullptr || TrimBlanks(script->Value.view()).empty()) return std::string();
  return script->Value.str();
}

std::int32_t TConfigValidator::RunCheckScript(const std::string& script, TYAMLFile& file, TCatYAMLNestedObject* node,
                                              std::string_view checkingValue) {
  TScriptHost& host = TScriptHost::Instance();
  // The host is one shared instance, so a message left by an earlier run must be reset first. What
  // this script puts in its message is not used here: only the returned number reaches the caller.
  host.Context().ReturnMessage = "0";
  std::string returnMessage;
  const TScriptProcessorParams params{TText("Validator"), TText(checkingValue)};
  return host.RunScript(&rules_, &file, node, script, params, returnMessage, nullptr);
}

std::int32_t TConfigValidator::Validate(std::string_view confName, std::string_view path, TYAMLFile& file) {
  errors_.clear();
  // Counts everything in errors_, so when the node is gone after CheckPathMacros, the errors
  // raised there are part of the result along with 23.
  const auto notFound = [&] {
    AddError(23, "", confName, path, "", "", -1, "", "", -1);
    return static_cast<std::int32_t>(errors_.size());
  };
  if (file.FindNode(path) == nullptr) return notFound();

  std::string rulePath;
  const std::int32_t resolution = CheckPathMacros(path, file, rulePath);
  // Scripts may change the tree: every step looks the node up afresh.
  const TCatYAMLNestedObject* node = file.FindNode(path);
  if (node == nullptr) return notFound();
  // A copy, because pattern scripts run by the child check may edit the node while this text is
  // still needed for error 23 or its siblings.
  const std::string value = node->Value.str();

  std::string unknownList;
  const std::int32_t index = FindValueIndex(confName, rulePath);
  // The reader places lines deeper than its cap at the cap: such a node sits
  // where another node's rules apply, so no rule may pass it.
  const bool beyondCap = static_cast<std::size_t>(std::count(path.begin(), path.end(), ':')) >= TYAMLReader::kMaxDepth;
  // All three conditions are needed before the entry's rules apply. If one fails, the child and
  // type checks are skipped and 23 is raised with an empty list, on top of errors CheckPathMacros
  // has already added.
  const bool described = index >= 0 && resolution == 0 && !beyondCap;
  if (described) CheckChildrenAndType(values_[static_cast<std::size_t>(index)], confName, path, file, *node, unknownList);
  if (!described) AddError(23, unknownList, confName, path, value, "", -1, "", "", -1);

  // The check script runs after every other step, whatever they found.
  if (TCatYAMLNestedObject* current = beyondCap ? nullptr : file.FindNode(path)) {
    const std::string_view onCheck = current->Rule().OnCheck.view();
    if (onCheck.find("$SCRIPT") != std::string_view::npos) {
      const std::string script = ScriptText(ScriptNameIn(onCheck));
      if (!script.empty()) {
        // Copied before the run, so the error text shows the value that was checked even if the
        // script edits or deletes the node.
        const std::string checking = current->Value.str();
        const std::int32_t result = RunCheckScript(script, file, current, checking);
        // The script's result is itself the error number: 0 means valid, and 31 would raise the
        // template with code 31.
        if (result != 0) AddError(result, "", confName, path, checking, "", -1, "", "", -1);
      }
    }
  }
  return static_cast<std::int32_t>(errors_.size());
}

// Raises errors in a fixed order: missing children (1), then failed type checks, then unknown
// children (22). The unknown names are collected before the type check because its errors carry
// that list as well.
void TConfigValidator::CheckChildrenAndType(const TCatVerificationValue& entry, std::string_view confName,
                                            std::string_view path, TYAMLFile& file, const TCatYAMLNestedObject& node,
                                            std::string& unknownList) {
  const std::string value = node.Value.str();
  // Names are copied: a script run by a pattern match may change the node.
  std::vector<std::string> children;
  children.reserve(node.Children.size());
  for (const TCatYAMLNestedObject* child : node.Children) children.push_back(child->Name.str());
  // The views point into `children`, which must stay unchanged while this set is in use.
  std::unordered_set<std::string_view> childNames(children.begin(), children.end());
  const std::size_t n = children.size();

  // Required children: literal entries are trimmed, patterns matched.
  std::unordered_set<std::string> found;
  // Counts satisfied entries, not children, so it can be compared with the length of the required
  // list. With "ip" and "mask" required and only "ip" present, it is 1 of 2 and "mask" is
  // reported.
  std::size_t foundCount = 0;
  for (const std::string& e : entry.RequiredParams) {
    if (!IsPattern(e)) {
      const std::string_view name = TrimBlanks(e);
      if (childNames.contains(name)) {
        found.emplace(name);
        ++foundCount;
      }
      continue;
    }
    // One matching child satisfies a pattern entry. Stopping there also keeps the pattern's
    // scripts from running for the remaining children.
    for (const std::string& child : children) {
      if (MatchParamPattern(child, e, file, path) == 0) {
        found.insert(child);
        ++foundCount;
        break;
      }
    }
  }
  if (foundCount < entry.RequiredParams.size()) {
    // A pattern entry never equals a child's name, so it is listed whenever
    // anything is missing.
    std::string missing;
    for (const std::string& e : entry.RequiredParams) {
      if (!e.empty() && !found.contains(e)) AppendListed(missing, e);
    }
    AddError(1, missing, confName, path, "", "", -1, "", "", -1);
  }

  // Unknown children: those neither found above nor listed as optional.
  if (foundCount < n) {
    // Literal names are found by hash, while patterns have to be tried one by one. Both keep their
    // index in the optional list, since the order between them decides which patterns run.
    std::unordered_map<std::string_view, std::size_t> firstLiteral;
    std::vector<std::size_t> patterns;
    for (std::size_t i = 0; i < entry.OptionalParams.size(); ++i) {
      const std::string& e = entry.OptionalParams[i];
      if (IsPattern(e)) {
        patterns.push_back(i);
      } else {
        firstLiteral.try_emplace(TrimBlanks(e), i);
      }
    }
    std::vector<bool> matched(n, false);
    std::size_t matchedCount = 0;
    for (std::size_t c = 0; c < n; ++c) {
      // Entries are tried in order: patterns before the first literal entry
      // of this name run (their scripts may raise errors), later ones do not.
      const auto literal = firstLiteral.find(children[c]);
      // With the optional entries "a$INT", "b", "c$INT", child "b" gets stop 1, so pattern 0 is
      // tried and pattern 2 is not. A child without a literal entry gets stop 3 and may try both.
      const std::size_t stop = literal == firstLiteral.end() ? entry.OptionalParams.size() : literal->second;
      bool match = literal != firstLiteral.end();
      for (std::size_t i : patterns) {
        if (i > stop) break;
        if (MatchParamPattern(children[c], entry.OptionalParams[i], file, path) == 0) {
          match = true;
          break;
        }
      }
      if (match) {
        matched[c] = true;
        ++matchedCount;
      }
    }
    // The counts only tell whether a search is worthwhile; the tests on each name decide what is
    // listed. Nameless children are counted in n but never listed.
    if (foundCount + matchedCount != n) {
      for (std::size_t c = 0; c < n; ++c) {
        if (!children[c].empty() && !matched[c] && !found.contains(children[c])) AppendListed(unknownList, children[c]);
      }
    }
  }

  const TRange range{entry.Min, entry.Max};
  const TTypedValueCheck check = CheckTypedValue(entry.ValueType.view(), value, range);
  // A list value can fail at several elements, and each failure becomes an error with its own
  // element text and index. Types whose number is 0 raise nothing.
  for (const TValueFailure& failure : check.Failures) {
    const std::int32_t code = ErrorCodeOf(check.Type, failure.Kind);
    if (code == 0) continue;
    AddError(code, unknownList, confName, path, value, failure.ElementValue, failure.ElementIndex, failure.Min,
             failure.Max, -1);
  }

  if (!unknownList.empty()) AddError(22, unknownList, confName, path, value, "", -1, "", "", -1);
}

}  // namespace zkv
