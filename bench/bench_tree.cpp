// BuildTree of the editor's tree view, offscreen:
// - the 20,000-node configuration of the rules benchmark (50 shown sections
//   with visible names and icons, 20,000 paths looked up);
// - a generated device configuration of 20,000 lines (about 5,000 shown
//   objects and list items among 20,000 nodes);
// - 20,000 shown objects (1,000 sections of 19 objects each), where a path
//   lookup that scanned the tree map would make the build quadratic.
// Times are CPU time of the build alone; emptying the previous tree is
// measured apart as RebuildTrees.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "config_generator.h"
#include "editor/config_tree.h"
#include "model/yaml_file.h"
#include "sectioned_config.h"

namespace {

using zkv::TYAMLFile;
using zkv::editor::TConfigTree;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string ObjectsText(int sections, int objectsPerSection) {
  std::string text;
  for (int s = 0; s < sections; ++s) {
    text += "section" + std::to_string(s) + ":\n";
    for (int o = 0; o < objectsPerSection; ++o) {
      text += "  object" + std::to_string(o) + ":\n";
      text += "    value: " + std::to_string(s * objectsPerSection + o) + "\n";
    }
  }
  return text;
}

// The files a benchmark builds, loaded once with their rules.
struct Loaded {
  TYAMLFile rules;
  std::vector<std::unique_ptr<TYAMLFile>> files;

  Loaded(const std::string& rulesText, const std::string& text, const std::string& name) {
    rules.LoadFromText(rulesText, "configurator.yaml");
    auto file = std::make_unique<TYAMLFile>();
    file->SetRules(&rules);
    file->LoadFromText(text, name);
    files.push_back(std::move(file));
  }
};

const Loaded& Configuration(int which) {
  static const Loaded sectioned(zkv::bench::GenerateSectionedRules(), zkv::bench::GenerateSectionedConfig(),
                                zkv::bench::kSectionedFileName);
  static const Loaded generated("none.yaml:\n  x: 1\n", zkv::bench::GenerateConfig(20000), "bench.yaml");
  static const Loaded objects("none.yaml:\n  x: 1\n", ObjectsText(1000, 19), "objects.yaml");
  switch (which) {
    case 0:
      return sectioned;
    case 1:
      return generated;
    default:
      return objects;
  }
}

const char* const kLabels[] = {"sectioned 20,000 nodes", "generated 20,000 lines", "20,000 shown objects"};

void BM_BuildTree(benchmark::State& state) {
  const Loaded& loaded = Configuration(static_cast<int>(state.range(0)));
  QTreeWidget view;
  TConfigTree& tree = *new TConfigTree(view);
  for (auto _ : state) {
    tree.Clear();
    const double start = ThreadSeconds();
    tree.BuildTree(*loaded.files.front());
    state.SetIterationTime(ThreadSeconds() - start);
  }
  state.SetLabel(std::string(kLabels[state.range(0)]) + ", tree nodes=" + std::to_string(tree.TreeMap().size()) +
                 ", paths=" + std::to_string(loaded.files.front()->PathList().size()));
}
BENCHMARK(BM_BuildTree)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the user waits for after an add, delete or rename: the old tree
// emptied and the new one built, the view shown.
void BM_RebuildTrees(benchmark::State& state) {
  const Loaded& loaded = Configuration(static_cast<int>(state.range(0)));
  QTreeWidget view;
  TConfigTree& tree = *new TConfigTree(view);
  view.resize(232, 363);
  view.show();
  tree.RebuildTrees(loaded.files);
  for (auto _ : state) tree.RebuildTrees(loaded.files);
  state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_RebuildTrees)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
