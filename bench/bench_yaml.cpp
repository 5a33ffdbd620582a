// Reading and writing generated configurations of 100,000 and 200,000 lines.
// The second size doubles everything, the flat sibling list included, so the
// ratio of the two times shows whether the model stays linear.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <map>
#include <memory>
#include <string>

#include "config_generator.h"
#include "model/yaml_file.h"

namespace {

const std::string& ConfigText(std::size_t lines) {
  static std::map<std::size_t, std::string> cache;
  auto it = cache.find(lines);
  if (it == cache.end()) it = cache.emplace(lines, zkv::bench::GenerateConfig(lines)).first;
  return it->second;
}

std::unique_ptr<zkv::TYAMLFile> LoadedConfig(std::size_t lines) {
  auto file = std::make_unique<zkv::TYAMLFile>();
  file->LoadFromText(ConfigText(lines), "bench.yaml");
  return file;
}

// Time this thread spent on the CPU (its page faults included), so that
// other jobs on a shared machine do not count; the other benchmarks here
// report CPU time as well.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// LoadFromText alone: freeing the previous tree is not part of a load.
void BM_Parse(benchmark::State& state) {
  const std::string& text = ConfigText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto file = std::make_unique<zkv::TYAMLFile>();
    const double start = ThreadSeconds();
    benchmark::DoNotOptimize(file->LoadFromText(text, "bench.yaml"));
    state.SetIterationTime(ThreadSeconds() - start);
    benchmark::DoNotOptimize(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Generate up to the finished text, as a save writes it.
void BM_Generate(benchmark::State& state) {
  auto file = LoadedConfig(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    file->Generate();
    const std::string text = file->Lines().TerminatedByCrLf();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// FindNode of every listed path: lookups must not slow down with the file.
void BM_FindEveryPath(benchmark::State& state) {
  auto file = LoadedConfig(static_cast<std::size_t>(state.range(0)));
  const auto& paths = file->PathList();
  for (auto _ : state) {
    std::size_t found = 0;
    for (const auto& path : paths) found += file->FindNode(path.view()) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}

// One sequence of `items` three-key mappings, as devices keep tables of tags,
// registers or routes.
const std::string& CollectionText(std::size_t items) {
  static std::map<std::size_t, std::string> cache;
  auto it = cache.find(items);
  if (it == cache.end()) {
    std::string text = "table:\n";
    for (std::size_t i = 0; i < items; ++i) {
      text += "  - name: tag" + std::to_string(i) + "\n    address: " + std::to_string(40000 + i) +
              "\n    kind: \"holding\"\n";
    }
    it = cache.emplace(items, std::move(text)).first;
  }
  return it->second;
}

void BM_CollectionParse(benchmark::State& state) {
  const std::string& text = CollectionText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto file = std::make_unique<zkv::TYAMLFile>();
    const double start = ThreadSeconds();
    benchmark::DoNotOptimize(file->LoadFromText(text, "table.yaml"));
    state.SetIterationTime(ThreadSeconds() - start);
    benchmark::DoNotOptimize(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_CollectionGenerate(benchmark::State& state) {
  auto file = std::make_unique<zkv::TYAMLFile>();
  file->LoadFromText(CollectionText(static_cast<std::size_t>(state.range(0))), "table.yaml");
  for (auto _ : state) {
    file->Generate();
    const std::string text = file->Lines().TerminatedByCrLf();
    benchmark::DoNotOptimize(text.data());
  }
}

BENCHMARK(BM_Parse)->Arg(100000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generate)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindEveryPath)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Measure the model, not the kernel: by default glibc hands the freed tree
  // back to the system after each iteration, and every load then pays for
  // faulting fresh pages in again, as only the first load of a process does.
  // The first-load figure comes from a fresh process (bench/run.sh runs
  // zkv-cli load --repeat 1 for it).
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
BENCHMARK(BM_CollectionParse)->Arg(10000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionGenerate)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
