// The shipped rules in examples/demo/configurator.yaml: they load with the demo
// files, every script they name exists and compiles, and the macro keys give
// the demo's numbered and list-item nodes their rules (as zkv-cli dump shows).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "model/yaml_file.h"
#include "validation/loaded_configurations.h"
#include "validation/script_host.h"

namespace zkv::cli::testing {
namespace {

std::string DemoFile(const std::string& name) { return std::string(ZKV_SOURCE_DIR) + "/examples/demo/" + name; }

const char* const kDemoFiles[] = {"network.yaml", "system.yaml", "services.yaml"};

// Every "$SCRIPT(name)" written anywhere in the rules file, by name.
std::set<std::string> ReferencedScripts(const TYAMLFile& rules) {
  static const std::string kOpen = "$SCRIPT(";
  std::set<std::string> names;
  std::vector<const TCatYAMLNestedObject*> pending;
  for (const TCatYAMLNestedObject* root : rules.Roots()) pending.push_back(root);
  while (!pending.empty()) {
    const TCatYAMLNestedObject* node = pending.back();
    pending.pop_back();
    for (const std::string& text : {node->Name.str(), node->Value.str()}) {
      for (auto at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at + 1)) {
        const auto close = text.find(')', at);
        if (close != std::string::npos) names.insert(text.substr(at + kOpen.size(), close - at - kOpen.size()));
      }
    }
    for (const TCatYAMLNestedObject* child : node->Children) pending.push_back(child);
  }
  return names;
}

TEST(DemoRules, EveryReferencedScriptExistsAndEveryScriptCompiles) {
  TYAMLFile rules;
  ASSERT_EQ(rules.LoadFromFile(DemoFile("configurator.yaml")), 0);
  TYAMLFile config;
  ASSERT_EQ(config.LoadFromFileWithRules(DemoFile("network.yaml"), &rules), 0);

  const TCatYAMLNestedObject* scripts = rules.FindNode("configurator:scripts");
  ASSERT_NE(scripts, nullptr);
  std::set<std::string> defined;
  for (const TCatYAMLNestedObject* script : scripts->Children) {
    if (!script->Name.empty()) defined.insert(script->Name.str());
  }
  for (const std::string& name : ReferencedScripts(rules)) {
    EXPECT_TRUE(defined.count(name)) << "$SCRIPT(" << name << ") names no script";
  }

  // Run through the host, as the editor and the validator do: the text is
  // joined into one line first, so a line comment would swallow the rest.
  TScriptHost& host = TScriptHost::Instance();
  TCatYAMLNestedObject* node = config.FindNode("interfaces:eth0:ip");
  ASSERT_NE(node, nullptr);
  for (const std::string& name : defined) {
    std::vector<std::string> messages;
    std::string returned;
    const std::int32_t result = host.RunScript(&rules, &config, node, rules.GetValue("configurator:scripts:" + name).str(),
                                               TScriptProcessorParams{TText("Validator"), TText("")}, returned, &messages);
    EXPECT_TRUE(messages.empty()) << name << ": " << (messages.empty() ? "" : messages.front());
    EXPECT_NE(result, -1) << name;
  }
  TLoadedConfigurations::Instance().Clear();
}

TEST(DemoRules, DemoFilesLoadWithTheRules) {
  TYAMLFile rules;
  ASSERT_EQ(rules.LoadFromFile(DemoFile("configurator.yaml")), 0);
  for (const char* name : kDemoFiles) {
    TYAMLFile config;
    EXPECT_EQ(config.LoadFromFileWithRules(DemoFile(name), &rules), 0) << name;
  }
}

// `path` without the "(id)" suffixes the reader gives collection members.
std::string WithoutIds(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const std::size_t close = path[i] == '(' ? path.find(')', i) : std::string::npos;
    if (close != std::string::npos && close > i + 1 &&
        path.find_first_not_of("0123456789", i + 1) == close) {
      i = close;
    } else {
      out.push_back(path[i]);
    }
  }
  return out;
}

// Named nodes of a dump by path with collection item ids taken out; the first
// node in document order wins.
std::map<std::string, nlohmann::json> NodesWithoutIds(const nlohmann::json& roots) {
  std::map<std::string, nlohmann::json> nodes;
  for (const auto& [path, node] : NodesByPath(roots)) nodes.try_emplace(WithoutIds(path), node);
  return nodes;
}

struct MacroNodeCase {
  std::string name;
  const char* file;
  const char* path;  // without item ids
  const char* ruleName;
  const char* macroPrefix;
  const char* kind;
  const char* scriptName;
  bool valueIsItemId;  // else the value is "20"
  const char* catType;
  const char* visibleName;
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const MacroNodeCase& c, std::ostream* os) { *os << c.name; }

class DemoMacroNode : public ::testing::TestWithParam<MacroNodeCase> {};

TEST_P(DemoMacroNode, DumpShowsRuleNameMacrosAndAttributes) {
  const MacroNodeCase& c = GetParam();
  const CliRun run = RunCli({"dump", DemoFile(c.file), "--rules", DemoFile("configurator.yaml")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto nodes = NodesWithoutIds(run.Json()["Roots"]);
  ASSERT_TRUE(nodes.count(c.path)) << c.path;
  const auto& node = nodes.at(c.path);
  EXPECT_EQ(node["RuleName"], c.ruleName);
  EXPECT_EQ(node["MacroPrefix"], c.macroPrefix);
  EXPECT_EQ(node["CatType"], c.catType);
  EXPECT_EQ(node["VisibleName"], c.visibleName);
  ASSERT_EQ(node["Macros"].size(), 1u) << node["Macros"].dump();
  const auto& macro = node["Macros"][0];
  EXPECT_EQ(macro["Kind"], c.kind);
  EXPECT_EQ(macro["ScriptName"], c.scriptName);
  if (c.valueIsItemId) {
    // The id in brackets that the reader appended to the key.
    const std::string name = node["Name"];
    EXPECT_EQ(macro["MacroValue"], name.substr(name.find('('))) << name;
  } else {
    EXPECT_EQ(macro["MacroValue"], "20");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoMacroNode,
    ::testing::Values(
        MacroNodeCase{"VlanNumber", "network.yaml", "interfaces:eth0:vlans:vlan20", "vlan$INT(1..4094)", "vlan", "int",
                      "", false, "var", "VLAN 20"},
        MacroNodeCase{"ServerItem", "network.yaml", "servers:address", "address$PARENTMACRO", "", "pm", "", true,
                      "ip", "Адрес"},
        MacroNodeCase{"RouteItem", "network.yaml", "routes:static:destination", "destination$REGEXP(.+)", "", "regexp",
                      "", true, "cidr", ""},
        MacroNodeCase{"UserItem", "services.yaml", "users:login", "login$SCRIPT(item_key)", "login", "script",
                      "item_key", true, "str", "Имя входа"}),
    CaseName{});

TEST(DemoRules, VlanRulesInDump) {
  const CliRun run = RunCli({"dump", DemoFile("network.yaml"), "--rules", DemoFile("configurator.yaml")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto nodes = NodesByPath(run.Json()["Roots"]);

  const auto& vlan20 = nodes.at("interfaces:eth0:vlans:vlan20");
  const auto& macro = vlan20["Macros"][0];
  EXPECT_EQ(macro["MacroText"], "$INT(1..4094)");
  EXPECT_EQ(macro["HasRange"], true);
  EXPECT_EQ(macro["RangeMin"], 1.0);
  EXPECT_EQ(macro["RangeMax"], 4094.0);
  EXPECT_EQ(vlan20["IconIndex"], 4);
  EXPECT_EQ(vlan20["Required"], false);
  // Children of a macro-matched node find their rules under the macro key.
  EXPECT_EQ(nodes.at("interfaces:eth0:vlans:vlan20:id")["OnCheck"], "$SCRIPT(check_vlan_id)");
  EXPECT_EQ(nodes.at("interfaces:eth0:vlans:vlan20:id")["CatType"], "int");

  // cat_nomacrocheck keeps the management VLAN, and "vlans" whose key holds
  // the prefix, on their literal rules.
  const auto& vlan10 = nodes.at("interfaces:eth0:vlans:vlan10");
  EXPECT_EQ(vlan10["RuleName"], "vlan10");
  EXPECT_EQ(vlan10["Macros"], nlohmann::json::array());
  EXPECT_EQ(vlan10["ReadOnly"], true);
  EXPECT_EQ(vlan10["VisibleName"], "VLAN 10 (управление)");
  const auto& vlans = nodes.at("interfaces:eth0:vlans");
  EXPECT_EQ(vlans["RuleName"], "vlans");
  EXPECT_EQ(vlans["MacroPrefix"], "");
  EXPECT_EQ(vlans["Macros"], nlohmann::json::array());

  ASSERT_EQ(vlans["AllowAdd"].size(), 1u);
  const auto& add = vlans["AllowAdd"][0];
  EXPECT_EQ(add["Name"], "vlan$INT");
  EXPECT_EQ(add["NamePrefix"], "vlan");
  EXPECT_EQ(add["ParamName"], "VLAN");
  EXPECT_EQ(add["DefVal"], "$SCRIPT(next_vlan_number)");
  EXPECT_EQ(add["AddAsNode"], true);
  EXPECT_EQ(add["DoOnClick"], "showaddform");
  ASSERT_EQ(nodes.at("interfaces:eth1")["AllowAdd"].size(), 1u);
  EXPECT_EQ(nodes.at("interfaces:eth1")["AllowAdd"][0]["AddAsNode"], false);
}

}  // namespace
}  // namespace zkv::cli::testing
