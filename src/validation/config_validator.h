// TConfigValidator: checks one node of a loaded configuration file against
// the rules file and collects the error texts, worded by the rules file's own
// templates. One validator is built per loaded configuration set.
//
// The rule resolution it needs (the rule path of a node, its macro values,
// child names written with macros) is in rule_resolution.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/yaml_file.h"
#include "validation/validation_error.h"
#include "validation/verification_value.h"

namespace zkv {

class TConfigValidator {
 public:
  // From a rules file name; a file that cannot be read gives a validator
  // with no entries and no templates.
  explicit TConfigValidator(const std::string& rulesFileName);
  // From a loaded rules file; the validator works on its own copy of its text.
  explicit TConfigValidator(const TYAMLFile& rules);
  TConfigValidator(const TConfigValidator&) = delete;
  TConfigValidator& operator=(const TConfigValidator&) = delete;

  // Checks the node at `path` of `file` and returns the number of error
  // texts raised (0: valid). A path that names no node raises error 23.
  std::int32_t Validate(std::string_view confName, std::string_view path, TYAMLFile& file);
  // The error texts of the last Validate, in the order raised; a number
  // without a template gives an empty text, which still counts.
  const std::vector<std::string>& Errors() const noexcept { return errors_; }

  void AddError(std::int32_t code, std::string_view listText, std::string_view confName, std::string_view paramPath,
                std::string_view value, std::string_view elementValue, std::int32_t elementIndex,
                std::string_view min, std::string_view max, std::int32_t lineNumber);
  // The first template with this code; empty when there is none.
  TText FindErrorText(std::int32_t code) const;

  // The entry for rule path `rulePath` of configuration `confName`: the one
  // made from exactly confName + ":" + rulePath, else the first entry of that
  // configuration whose last segment is the rule path's last segment; -1 when
  // no rule describes it.
  std::int32_t FindValueIndex(std::string_view confName, std::string_view rulePath) const;

  // Sets `rulePath` to the node's rule path and re-checks the macro values in
  // the node's name (errors 27, 28, a "$SCRIPT" macro's script number) and
  // that literal rules exist for it (error 29). 0 when nothing failed.
  std::int32_t CheckPathMacros(std::string_view path, TYAMLFile& file, std::string& rulePath);
  // Whether child name `name` matches the child list entry `pattern` written
  // with "$INT" or "$SCRIPT" macros, for the node at `path`: 0 when it does,
  // -1 when the counts of macros and values differ or the pattern is
  // malformed, otherwise the number of macros that failed.
  std::int32_t MatchParamPattern(std::string_view name, std::string_view pattern, TYAMLFile& file,
                                 std::string_view path);

  const std::vector<TCatVerificationValue>& Values() const noexcept { return values_; }
  const std::vector<TCatValidationError>& Templates() const noexcept { return templates_; }
  const std::vector<TText>& RulePaths() const noexcept { return rules_.PathList(); }
  const TYAMLFile& Rules() const noexcept { return rules_; }

 private:
  void Build();
  void ReadEntry(const TText& rulePath);
  void ReadTemplates();
  // The script "configurator:scripts:" + name of the rules copy; empty when
  // missing or blank.
  std::string ScriptText(std::string_view name) const;
  // Runs a script as the validator: executor "Validator", return message "0".
  std::int32_t RunCheckScript(const std::string& script, TYAMLFile& file, TCatYAMLNestedObject* node,
                              std::string_view checkingValue);
  void CheckChildrenAndType(const TCatVerificationValue& entry, std::string_view confName, std::string_view path,
                            TYAMLFile& file, const TCatYAMLNestedObject& node, std::string& unknownList);

  TYAMLFile rules_;
  std::vector<TCatVerificationValue> values_;
  std::vector<TCatValidationError> templates_;
  std::vector<std::string> errors_;
  // FindValueIndex without scanning Values: the first entry by full rule
  // path, and the first entry by configuration name + '\0' + last segment.
  std::unordered_map<std::string, std::int32_t> byRulePath_;
  std::unordered_map<std::string, std::int32_t> byLastSegment_;
};

}  // namespace zkv
