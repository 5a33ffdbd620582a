// Cost of rules while loading and of running a check script:
// - a configuration of 20,000 key nodes loaded without and with a rules file of
//   2,000 lines that holds 50 macro keys;
// - the macro-key collection that every ProcessMacros call would do by walking
//   the whole rules path list (written out here as the reference the model's
//   per-rules-file cache replaces), against ProcessMacros itself;
// - RunScript of a 20-line check script, compiled once and then run per call.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/yaml_file.h"
#include "sectioned_config.h"
#include "validation/script_host.h"

namespace {

using zkv::TCatYAMLNestedObject;
using zkv::TYAMLFile;

constexpr int kSections = zkv::bench::kSectionCount;
constexpr int kSlots = zkv::bench::kSectionSlots;
constexpr int kKeyNodes = zkv::bench::kSectionedKeyNodes;  // 20,000
constexpr const char* kFileName = zkv::bench::kSectionedFileName;

const std::string& Rules() {
  static const std::string text = zkv::bench::GenerateSectionedRules();
  return text;
}

const std::string& Config() {
  static const std::string text = zkv::bench::GenerateSectionedConfig();
  return text;
}

std::vector<TCatYAMLNestedObject*> KeyNodes(const TYAMLFile& file) {
  std::vector<TCatYAMLNestedObject*> nodes;
  std::vector<TCatYAMLNestedObject*> pending;
  for (TCatYAMLNestedObject* root : file.Roots()) pending.push_back(root);
  while (!pending.empty()) {
    TCatYAMLNestedObject* node = pending.back();
    pending.pop_back();
    if (!node->Name.empty()) nodes.push_back(node);
    for (TCatYAMLNestedObject* child : node->Children) pending.push_back(child);
  }
  return nodes;
}

void BM_LoadWithoutRules(benchmark::State& state) {
  for (auto _ : state) {
    TYAMLFile file;
    benchmark::DoNotOptimize(file.LoadFromText(Config(), kFileName));
  }
  state.SetLabel("key_nodes=" + std::to_string(kKeyNodes));
}
BENCHMARK(BM_LoadWithoutRules)->Unit(benchmark::kMillisecond);

void BM_LoadWithRules(benchmark::State& state) {
  TYAMLFile rules;
  rules.LoadFromText(Rules(), "configurator.yaml");
  {
    TYAMLFile check;
    check.SetRules(&rules);
    check.LoadFromText(Config(), kFileName);
    const auto nodes = KeyNodes(check);
    std::size_t matched = 0;
    for (const TCatYAMLNestedObject* node : nodes) matched += node->Rule().Macros.empty() ? 0 : 1;
    if (nodes.size() != static_cast<std::size_t>(kKeyNodes) || matched != kSections * kSlots ||
        rules.Lines().size() != 1 + 2000 + 5) {
      state.SkipWithError("generated files are not the intended size or do not match");
      return;
    }
  }
  for (auto _ : state) {
    TYAMLFile file;
    file.SetRules(&rules);
    benchmark::DoNotOptimize(file.LoadFromText(Config(), kFileName));
  }
  state.SetLabel("rules_lines=" + std::to_string(rules.Lines().size()));
}
BENCHMARK(BM_LoadWithRules)->Unit(benchmark::kMillisecond);

// ProcessMacros for every key node of a loaded file, as the model runs it.
void BM_ProcessMacrosEveryNode(benchmark::State& state) {
  TYAMLFile rules;
  rules.LoadFromText(Rules(), "configurator.yaml");
  TYAMLFile file;
  file.SetRules(&rules);
  file.LoadFromText(Config(), kFileName);
  const auto nodes = KeyNodes(file);
  for (auto _ : state) {
    for (TCatYAMLNestedObject* node : nodes) file.ProcessMacros(node);
    benchmark::ClobberMemory();
  }
  state.SetLabel("nodes=" + std::to_string(nodes.size()));
}
BENCHMARK(BM_ProcessMacrosEveryNode)->Unit(benchmark::kMillisecond);

bool HasMacroWord(std::string_view segment) {
  for (std::string_view word : {"$INT", "$REGEXP", "$SCRIPT", "$PARENTMACRO"}) {
    if (segment.find(word) != std::string_view::npos) return true;
  }
  return false;
}

// The collection step read literally: every path of the rules file, every
// segment, and a search of the list gathered so far before each append. This
// is what each ProcessMacros call would pay without the cache.
std::size_t CollectMacroKeysLiterally(const TYAMLFile& rules,
                                      std::vector<std::pair<std::string, std::string>>& keys) {
  keys.clear();
  for (const auto& path : rules.PathList()) {
    const std::string_view p = path;
    std::size_t start = 0;
    while (start <= p.size()) {
      std::size_t end = p.find(':', start);
      if (end == std::string_view::npos) end = p.size();
      const std::string_view segment = p.substr(start, end - start);
      if (HasMacroWord(segment)) {
        const std::size_t lastColon = p.rfind(':');
        const std::string_view parent = lastColon == std::string_view::npos ? std::string_view() : p.substr(0, lastColon);
        bool seen = false;
        for (const auto& [s, r] : keys) {
          if (s == segment && r == parent) {
            seen = true;
            break;
          }
        }
        if (!seen) keys.emplace_back(std::string(segment), std::string(parent));
      }
      start = end + 1;
    }
  }
  return keys.size();
}

void BM_LiteralMacroKeyWalkEveryNode(benchmark::State& state) {
  TYAMLFile rules;
  rules.LoadFromText(Rules(), "configurator.yaml");
  std::vector<std::pair<std::string, std::string>> keys;
  for (auto _ : state) {
    std::size_t total = 0;
    for (int n = 0; n < kKeyNodes; ++n) total += CollectMacroKeysLiterally(rules, keys);
    benchmark::DoNotOptimize(total);
  }
  state.SetLabel("macro_keys=" + std::to_string(CollectMacroKeysLiterally(rules, keys)));
}
BENCHMARK(BM_LiteralMacroKeyWalkEveryNode)->Unit(benchmark::kMillisecond);

// A check script of the size rules files carry: reads two neighbours, parses
// the value and reports an error number.
constexpr const char* kCheckScript =
    "{ The port must be free on this interface and lie in the allowed band. }\r\n"
    "var\r\n"
    "  Value, Lowest, Highest, Port: integer;\r\n"
    "  Text: string;\r\n"
    "begin\r\n"
    "  Text := CatGetCheckingValue;\r\n"
    "  if not CatStrToInt(Text, Port) then\r\n"
    "  begin\r\n"
    "    CatReturnErrorCode(3);\r\n"
    "    Exit;\r\n"
    "  end;\r\n"
    "  if not CatStrToInt(CatGetParamValue('section01:key1'), Lowest) then Lowest := 0;\r\n"
    "  if not CatStrToInt(CatGetParamValue('section01:key6'), Highest) then Highest := 65535;\r\n"
    "  Value := Port mod 1000;\r\n"
    "  if (Port < Lowest) or (Port > Highest * 1000) then\r\n"
    "    CatReturnErrorCode(2)\r\n"
    "  else if Value = 0 then\r\n"
    "    CatReturn('round: ' + CatIntToStr(Port));\r\n"
    "  CatReturn(CatGetCurrentName + '=' + Text);\r\n"
    "end.\r\n";

void BM_RunScriptCheck20Lines(benchmark::State& state) {
  TYAMLFile rules;
  rules.LoadFromText(Rules(), "configurator.yaml");
  TYAMLFile file;
  file.SetRules(&rules);
  file.LoadFromText(Config(), kFileName);
  TCatYAMLNestedObject* node = file.FindNode("section01:slot5");
  zkv::TScriptHost& host = zkv::TScriptHost::Instance();
  const zkv::TScriptProcessorParams params{zkv::TText("Validator"), zkv::TText("35")};
  std::string message;
  std::vector<std::string> compiler;
  if (node == nullptr || host.RunScript(&rules, &file, node, kCheckScript, params, message, &compiler) != 0 ||
      message != "slot5=35") {
    state.SkipWithError("the check script did not run as intended");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(host.RunScript(&rules, &file, node, kCheckScript, params, message, &compiler));
  }
}
BENCHMARK(BM_RunScriptCheck20Lines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
