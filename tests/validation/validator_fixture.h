// A rules file and a configuration file loaded from texts, for validator tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/yaml_file.h"
#include "validation/config_validator.h"

namespace zkv::test {

// Joins lines with "\n" so fixtures read as lists of lines.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) {
    s += l;
    s += "\n";
  }
  return s;
}

// Every template "E<code> $ERRSTR|$PARAMPATH|$PARAMVAL|$PARAMVALARR|$ARRINDX|$MIN|$MAX",
// so a test reads which error was raised with which arguments.
inline std::string EchoTemplates(std::initializer_list<int> codes) {
  std::string s = "configurator:\n  validatorerr:\n";
  for (int code : codes) {
    s += "    e" + std::to_string(code < 0 ? -code : code) + (code < 0 ? "n" : "") + ":\n";
    s += "      code: " + std::to_string(code) + "\n";
    s += "      text: E" + std::to_string(code) + " $ERRSTR|$PARAMPATH|$PARAMVAL|$PARAMVALARR|$ARRINDX|$MIN|$MAX\n";
  }
  return s;
}

struct Loaded {
  std::unique_ptr<TYAMLFile> rules = std::make_unique<TYAMLFile>();
  std::unique_ptr<TYAMLFile> file = std::make_unique<TYAMLFile>();
  std::unique_ptr<TConfigValidator> validator;

  std::vector<std::string> Validate(const std::string& path) {
    validator->Validate(file->FileName(), path, *file);
    return validator->Errors();
  }
};

// `rules` is the rules file text; `config` is loaded as network.yaml with it.
inline Loaded LoadWithValidator(const std::string& rules, const std::string& config) {
  Loaded l;
  l.rules->LoadFromText(rules, "configurator.yaml");
  l.file->SetRules(l.rules.get());
  l.file->LoadFromText(config, "network.yaml");
  l.validator = std::make_unique<TConfigValidator>(*l.rules);
  return l;
}

}  // namespace zkv::test
