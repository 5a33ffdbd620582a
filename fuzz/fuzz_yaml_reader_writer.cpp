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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  zkv::SeedCollectionIds(1);

  zkv::TYAMLFile file;
  file.LoadFromText(input, "fuzz.yaml");
  file.Generate();
  const std::string first = file.Lines().TerminatedByCrLf();

  // The writer's own output reads back to the same tree: generating it again
  // gives the same text, byte for byte.
  zkv::TYAMLFile again;
  again.LoadFromText(first, "fuzz.yaml");
  again.Generate();
  const std::string second = again.Lines().TerminatedByCrLf();
  if (second != first) {
    std::fprintf(stderr, "generated text changes when read back:\n--- first\n%s--- second\n%s", first.c_str(),
                 second.c_str());
    std::abort();
  }

  ExerciseTree(file, input);
  return 0;
}
