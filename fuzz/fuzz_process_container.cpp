// The container reader of ProcessPackage on plain bytes (no compression in
// the way): header checks, lying lengths and counts, the picture walk and the
// command records. A package that loaded without damage must survive being
// built again and read back to the same file names.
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
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zkv::ProcessContainer(set, view, bytes, "4711");
  if (set.Files().empty() || !view.status.empty()) return 0;

  const std::string project = zkv::BuildProject(set);
  zkv::fuzz::TFuzzView again;
  zkv::TConfigurationSet reread;
  zkv::LoadProjectBytes(reread, again, project);
  if (Names(reread) != Names(set) || !again.message.empty()) {
    std::fprintf(stderr, "a loaded package did not read back as a project: %s\n", again.message.c_str());
    std::abort();
  }
  return 0;
}
