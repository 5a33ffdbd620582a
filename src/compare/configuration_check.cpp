#include "compare/configuration_check.h"

#include <memory>

#include "compare/configuration_texts.h"

#include "model/script_host_interface.h"
#include "protocol/configuration_set.h"
#include "validation/config_validator.h"

namespace zkv::compare {

std::vector<TNodeErrors> ValidateConfiguration(TConfigurationSet& set) {
  std::vector<TNodeErrors> results;
  TConfigValidator* validator = set.Validator();
  if (validator == nullptr) return results;
  // One operation: the scripts of all nodes share one time budget.
  const TScriptOperation validation;
  for (const auto& file : set.Files()) {
    // The path list also names lines that are no node (kept text); only nodes are checked.
    std::vector<std::string> paths;
    for (const TText& p : file->PathList()) {
      if (file->FindNode(p.view()) != nullptr) paths.push_back(p.str());
    }
    for (const std::string& path : paths) {
      if (validator->Validate(file->FileName(), path, *file) > 0) {
        results.push_back(TNodeErrors{file->FileName(), path, validator->Errors()});
      }
    }
  }
  return results;
}

std::vector<TNodeErrors> ValidateTexts(const TConfigurationTexts& texts, const std::string& rules) {
  if (rules.empty()) return {};
  // Every file and the validation on one script budget, as a load and a check of the set would be.
  const TScriptOperation operation;
  TConfigurationSet aside;
  auto rulesFile = std::make_unique<TYAMLFile>();
  rulesFile->LoadFromText(rules, std::string(kRulesFileName));
  aside.SetRules(std::move(rulesFile));
  aside.CreateValidatorFromRules();
  for (const TFileText& text : texts.files) {
    TYAMLFile& file = aside.AppendFile();
    file.SetRules(aside.Rules());
    file.LoadFromText(text.bytes, text.name);
  }
  return ValidateConfiguration(aside);
}

}  // namespace zkv::compare
