// The peer: yaml-cpp loading the same generated configurations as bench_yaml.
#include <benchmark/benchmark.h>
#include <yaml-cpp/yaml.h>

#include <map>
#include <string>

#include "config_generator.h"

namespace {

const std::string& ConfigText(std::size_t lines) {
  static std::map<std::size_t, std::string> cache;
  auto it = cache.find(lines);
  if (it == cache.end()) it = cache.emplace(lines, zkv::bench::GenerateConfig(lines)).first;
  return it->second;
}

void BM_YamlCppLoad(benchmark::State& state) {
  const std::string& text = ConfigText(static_cast<std::size_t>(state.range(0)));
  // The text must be a mapping with every generated key, or the timing means nothing.
  const YAML::Node check = YAML::Load(text);
  if (!check.IsMap() || !check["hosts"] || !check["device00000"]["servers"].IsSequence()) {
    state.SkipWithError("generated text did not load as the expected YAML");
    return;
  }
  for (auto _ : state) {
    YAML::Node root = YAML::Load(text);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_YamlCppLoad)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
