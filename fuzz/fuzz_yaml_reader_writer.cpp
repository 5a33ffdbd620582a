// Reader and writer on arbitrary bytes: load, generate, load what was
// generated and generate again, look paths up and change the tree. Nothing
// may crash, leak or hang, and regenerating the writer's own output must
// settle on one text.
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

  // Writer output read back may lose what the dialect cannot carry (a blank
  // before a dropped comment, a list item holding ": " that reads back as a
  // mapping), but each such loss happens once: the text settles after a few
  // rounds instead of changing for ever.
  std::string previous = first;
  bool settled = false;
  for (int round = 0; round < 4 && !settled; ++round) {
    zkv::TYAMLFile again;
    again.LoadFromText(previous, "fuzz.yaml");
    again.Generate();
    std::string next = again.Lines().TerminatedByCrLf();
    settled = next == previous;
    previous = std::move(next);
  }
  if (!settled) {
    std::fprintf(stderr, "generated text still changes after four rounds:\n%s", previous.c_str());
    std::abort();
  }

  ExerciseTree(file, input);
  return 0;
}
