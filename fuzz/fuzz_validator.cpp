// A fuzzed rules file and a fuzzed configuration, split at the first NUL
// byte; every node of the configuration is validated. Whatever the texts
// (templates full of "$", malformed macro keys, huge child lists, scripts
// that loop or fail to compile), Validate must return with a count that
// matches its error lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/yaml_file.h"
#include "validation/config_validator.h"
#include "validation/loaded_configurations.h"
#include "validation/script_host.h"

namespace {

// Only so many nodes per input: the fuzzer looks for faults, not for long runs.
constexpr std::size_t kMaxNodes = 2000;

struct Setup {
  Setup() {
    zkv::pascal::TPascalLimits& limits = zkv::TScriptHost::Instance().Limits();
    limits.maxStatements = 20'000;
    limits.maxCallDepth = 64;
    limits.maxStringLength = 1u << 20;
    limits.maxArrayLength = 1u << 16;
    zkv::TScriptHost::Instance().Install();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\0');
  const std::string_view rulesText = input.substr(0, split);
  const std::string_view configText = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  zkv::TYAMLFile rules;
  rules.LoadFromText(rulesText, "configurator.yaml");
  zkv::TYAMLFile config;
  config.SetRules(&rules);
  config.LoadFromText(configText, "network.yaml");
  zkv::TLoadedConfigurations::Instance().Clear();
  zkv::TLoadedConfigurations::Instance().Add(&config);

  zkv::TConfigValidator validator(rules);
  // Scripts may add or delete nodes: take the paths first, validate each by path.
  std::vector<std::string> paths;
  for (const zkv::TText& p : config.PathList()) {
    if (paths.size() == kMaxNodes) break;
    paths.push_back(p.str());
  }
  for (const std::string& path : paths) {
    const std::int32_t count = validator.Validate(config.FileName(), path, config);
    if (count != static_cast<std::int32_t>(validator.Errors().size())) std::abort();
  }
  zkv::TLoadedConfigurations::Instance().Clear();
  return 0;
}
