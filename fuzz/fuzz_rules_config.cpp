// A rules file and a configuration file loaded together: the input is split at
// the first NUL byte into the rules text and the configuration text. Macro
// keys of any shape (unclosed, nested, very long) reach ProcessMacros through
// the reader, the attribute getters and the writer; nothing may crash or hang.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "model/yaml_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view rulesText = split == std::string_view::npos ? input : input.substr(0, split);
  const std::string_view configText = split == std::string_view::npos ? input : input.substr(split + 1);

  zkv::TYAMLFile rules;
  rules.LoadFromText(rulesText, "configurator.yaml");
  // The gate of ProcessMacros compares the rules root with the file name
  // exactly: name the configuration after the first root so the macro keys
  // are used.
  std::string name = "network.yaml";
  for (const zkv::TCatYAMLNestedObject* root : rules.Roots()) {
    if (!root->Name.empty()) {
      name = root->Name.str();
      break;
    }
  }
  zkv::TYAMLFile config;
  config.SetRules(&rules);
  config.LoadFromText(configText, name);
  config.Generate();

  // Rename and add under the first paths so that the macro keys are tried
  // again on names the reader did not build.
  if (!config.PathList().empty()) {
    const std::string path = config.PathList().front().str();
    zkv::TCatYAMLNestedObject templ;
    templ.Name = "vlan12";
    config.AddNode(path, templ);
    config.EditNode(path, std::nullopt, std::string("x") + std::to_string(size % 4096));
  }
  config.Generate();
  return 0;
}
