// ProcessPackage on arbitrary bytes, as anything on the segment may arrive:
// most are no zlib stream, the seeds are compressed packages. A small limit
// keeps forged sizes from slowing the run; nothing may crash or leak.
#include <cstdint>
#include <string_view>

#include "fuzz_package_view.h"
#include "model/yaml_reader.h"
#include "protocol/configuration_set.h"
#include "protocol/package_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zkv::SeedCollectionIds(1);
  zkv::fuzz::TFuzzView view;
  zkv::TConfigurationSet set;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zkv::ProcessPackage(set, view, bytes, "4711", std::size_t{1} << 20);
  return 0;
}
