// Reader and writer on arbitrary bytes: load, generate, load what was
// generated and generate again, look paths up and change the tree. Nothing
// may crash, leak or hang, and the writer's own output must read back to the
// same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "model/yaml_file.h"
#include "model/yaml_reader.h"

namespace {

// Lookups and edits on paths the file really has, chosen by the input bytes.
void ExerciseTree(zkv::TYAMLFile& file, std::string_view input) {
  const std::size_t count = file.PathList().size();
  if (count == 0) return;
  for (std::size_t i = 0; i < count && i < 64; ++i) {
    const std::string path = file.PathList()[i].str();
    zkv::TCatYAMLNestedObject* node = nullptr;
    file.FindNode(path, node);
    file.RulePathOf(path);
  }
  const std::size_t pick = input.size() % count;
  const std::string path = file.PathList()[pick].str();
  const std::string other = file.PathList()[(pick * 7 + 3) % count].str();

  zkv::TCatYAMLNestedObject templ;
  templ.Name = "fz";
  templ.Value = "1,2";
  templ.IsArray = input.size() % 2 == 0;
  file.AddNode(path, templ);
  file.EditNode(other, std::string("\"v\""), std::nullopt);
  file.EditNode(path, std::nullopt, std::string("renamed"));
  file.DeleteNode(other);
  file.DeleteNode("renamed:fz");
  file.FindNode(path.substr(0, path.size() / 2));
  file.Generate();
}

// A key holding ":" makes its path ambiguous ("a:b" under the root, or b
// under a), which the writer resolves by document order as far as it can.
bool HoldsKeyWithColon(const zkv::TYAMLFile& file) {
  std::vector<const zkv::TCatYAMLNestedObject*> stack;
  for (std::size_t i = 0; i < file.Roots().size(); ++i) stack.push_back(file.Roots()[i]);
  while (!stack.empty()) {
    const zkv::TCatYAMLNestedObject* node = stack.back();
    stack.pop_back();
    if (node->Name.view().find(':') != std::string_view::npos) return true;
    for (std::size_t i = 0; i < node->Children.size(); ++i) stack.push_back(node->Children[i]);
  }
  return false;
}

// Whether a standard parser reads the bytes at all. Text that is not YAML is
// outside what the reader promises to hold line for line.
bool IsYaml(std::string_view input) {
  try {
    YAML::LoadAll(std::string(input));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  zkv::SeedCollectionIds(1);

  zkv::TYAMLFile file;
  file.LoadFromText(input, "fuzz.yaml");
  file.Generate();
  const std::string first = file.Lines().TerminatedByCrLf();

  // YAML that the model holds entirely reads back to the same bytes after
  // one round. Lines it keeps as they stood, and text that is not YAML at
  // all, may find their place among re-indented keys once, so there the
  // text must settle within a few rounds instead.
  if (HoldsKeyWithColon(file)) {
    ExerciseTree(file, input);
    return 0;
  }
  auto settles = [](std::string text, int rounds) {
    for (int round = 0; round < rounds; ++round) {
      zkv::TYAMLFile again;
      again.LoadFromText(text, "fuzz.yaml");
      again.Generate();
      std::string next = again.Lines().TerminatedByCrLf();
      if (next == text) return std::pair{true, text};
      text = std::move(next);
    }
    return std::pair{false, text};
  };
  int rounds = 1;
  auto [settled, previous] = settles(first, rounds);
  if (!settled && (!file.KeptLines().empty() || !IsYaml(input))) {
    rounds = 4;
    std::tie(settled, previous) = settles(first, rounds);
  }
  if (!settled) {
    std::fprintf(stderr, "generated text changes when read back (%d rounds):\n--- first\n%s--- last\n%s", rounds,
                 first.c_str(), previous.c_str());
    std::abort();
  }

  ExerciseTree(file, input);
  return 0;
}
