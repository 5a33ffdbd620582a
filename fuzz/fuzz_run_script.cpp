// Arbitrary script texts through the script host, with the host functions
// working on a small configuration. Limits are lowered so that loops and deep
// recursion are stopped quickly; whatever the text, RunScript must return.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/yaml_file.h"
#include "validation/loaded_configurations.h"
#include "validation/script_host.h"

namespace {

constexpr const char* kConfig =
    "interfaces:\n"
    "  eth0:\n"
    "    ip: 192.168.10.20\n"
    "    mtu: 1500\n"
    "    vlans:\n"
    "      vlan10:\n"
    "        id: 10\n"
    "servers:\n"
    "- name: a\n"
    "  port: 1\n";

struct Setup {
  zkv::TYAMLFile config;
  Setup() {
    config.LoadFromText(kConfig, "network.yaml");
    zkv::TLoadedConfigurations::Instance().Add(&config);
    zkv::pascal::TPascalLimits& limits = zkv::TScriptHost::Instance().Limits();
    limits.maxStatements = 20'000;
    limits.maxCallDepth = 64;
    limits.maxStringLength = 1u << 20;
    limits.maxArrayLength = 1u << 16;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  // Scripts may add, rename and delete nodes: start each run from the same file.
  setup.config.LoadFromText(kConfig, "network.yaml");
  zkv::TCatYAMLNestedObject* node = setup.config.FindNode("interfaces:eth0:mtu");
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string message;
  std::vector<std::string> compiler;
  zkv::TScriptHost::Instance().RunScript(nullptr, &setup.config, node, text,
                                         zkv::TScriptProcessorParams{zkv::TText("Validator"), zkv::TText("1500")},
                                         message, &compiler);
  return 0;
}
