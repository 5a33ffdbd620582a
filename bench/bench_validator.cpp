// Validation of every node of a configuration of 20,000 nodes, 1,000 of which
// carry a check script, against a rules file with literal and macro keys:
// what a whole-configuration check before sending costs. Also the building
// of the validator from that rules file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/yaml_file.h"
#include "validation/config_validator.h"
#include "validation/script_host.h"

namespace {

using zkv::TConfigValidator;
using zkv::TText;
using zkv::TYAMLFile;

constexpr int kSections = 50;
constexpr int kCheckedKeys = 20;                          // literal keys with a check script, per section
constexpr int kSlots = 379;                               // keys matched by slot$INT(1..4094), per section
constexpr int kNodes = kSections * (1 + kCheckedKeys + kSlots);  // 20,000
constexpr const char* kFileName = "device.yaml";

std::string SectionName(int i) { return "section" + std::string(i < 10 ? "0" : "") + std::to_string(i); }

std::string RulesText() {
  std::string text = std::string(kFileName) + ":\n";
  for (int s = 0; s < kSections; ++s) {
    text += "  " + SectionName(s) + ":\n";
    text += "    cat_parameters: ";
    for (int k = 0; k < kCheckedKeys; ++k) text += "key" + std::to_string(k) + ",";
    text += "slot$INT(1..4094)\n";
    for (int k = 0; k < kCheckedKeys; ++k) {
      text += "    key" + std::to_string(k) + ":\n";
      text += "      cat_type: int\n";
      text += "      cat_range: 0,1000\n";
      text += "      cat_required: true\n";
      text += "      cat_oncheck: $SCRIPT(check_key)\n";
    }
    text += "    slot$INT(1..4094):\n";
    text += "      cat_type: int\n";
    text += "      cat_range: 0,65535\n";
    text += "      cat_required: false\n";
  }
  text += "configurator:\n";
  text += "  scripts:\n";
  text += "    check_key: |\n";
  text += "      var v: integer;\n";
  text += "      begin\n";
  text += "        if not CatStrToInt(CatGetCheckingValue, v) then CatReturnErrorCode(40)\n";
  text += "        else if v mod 10 <> 0 then CatReturnErrorCode(41);\n";
  text += "      end.\n";
  text += "  validatorerr:\n";
  text += "    e40:\n      code: 40\n      text: not a number\n";
  return text;
}

std::string ConfigText() {
  std::string text;
  for (int s = 0; s < kSections; ++s) {
    text += SectionName(s) + ":\n";
    for (int k = 0; k < kCheckedKeys; ++k) text += "  key" + std::to_string(k) + ": " + std::to_string(k * 10) + "\n";
    for (int n = 1; n <= kSlots; ++n) text += "  slot" + std::to_string(n) + ": " + std::to_string(n * 7) + "\n";
  }
  return text;
}

struct Loaded {
  TYAMLFile rules;
  TYAMLFile file;
  std::vector<std::string> paths;
};

// False when the files are not what the figure claims: the wrong size, or
// errors where the configuration is valid.
bool LoadConfig(Loaded& l, const TConfigValidator& validator) {
  l.file.SetRules(&l.rules);
  l.file.LoadFromText(ConfigText(), kFileName);
  for (const TText& p : l.file.PathList()) {
    if (l.file.FindNode(p.view()) != nullptr) l.paths.push_back(p.str());
  }
  return l.paths.size() == static_cast<std::size_t>(kNodes) && !validator.Values().empty();
}

void BM_ValidateEveryNode(benchmark::State& state) {
  Loaded l;
  l.rules.LoadFromText(RulesText(), "configurator.yaml");
  TConfigValidator validator(l.rules);
  if (!LoadConfig(l, validator)) {
    state.SkipWithError("generated configuration is not 20,000 nodes");
    return;
  }
  std::int64_t errors = 0;
  for (const std::string& path : l.paths) errors += validator.Validate(kFileName, path, l.file);
  if (errors != 0) {
    state.SkipWithError("the valid configuration raised errors");
    return;
  }
  for (auto _ : state) {
    for (const std::string& path : l.paths) errors += validator.Validate(kFileName, path, l.file);
    benchmark::DoNotOptimize(errors);
  }
  // Labels, not counters: the CSV reporter wants the same counters in every row.
  state.SetLabel("nodes=" + std::to_string(kNodes) + " checked_nodes=" + std::to_string(kSections * kCheckedKeys));
}
BENCHMARK(BM_ValidateEveryNode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildValidator(benchmark::State& state) {
  TYAMLFile rules;
  rules.LoadFromText(RulesText(), "configurator.yaml");
  for (auto _ : state) {
    TConfigValidator validator(rules);
    benchmark::DoNotOptimize(validator.Values().size());
  }
  state.SetLabel("rules_lines=" + std::to_string(rules.Lines().size()));
}
BENCHMARK(BM_BuildValidator)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
