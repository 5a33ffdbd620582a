// LoadProject on arbitrary file contents. Every project the tool then writes
// from what was loaded must read back, to the same files in the same order.
// (Texts are not compared: the writer need not reproduce text it could not read.)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_package_view.h"
#include "model/yaml_reader.h"
#include "protocol/configuration_set.h"
#include "protocol/package_reader.h"
#include "protocol/package_writer.h"

namespace {

std::vector<std::string> Names(const zkv::TConfigurationSet& set) {
  std::vector<std::string> names;
  for (const auto& f : set.Files()) names.push_back(f->FileName());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zkv::SeedCollectionIds(1);
  zkv::fuzz::TFuzzView view;
  zkv::TConfigurationSet set;
  zkv::LoadProjectBytes(set, view, std::string_view(reinterpret_cast<const char*>(data), size));
  if (set.Files().empty()) return 0;

  const std::string project = zkv::BuildProject(set);
  zkv::fuzz::TFuzzView again;
  zkv::TConfigurationSet reread;
  zkv::LoadProjectBytes(reread, again, project);
  if (Names(reread) != Names(set) || !again.message.empty()) {
    std::fprintf(stderr, "a written project did not read back: %s\n", again.message.c_str());
    std::abort();
  }
  return 0;
}
