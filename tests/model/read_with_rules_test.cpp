// While a file is read with rules, the walks to each parent are remembered
// for its siblings. Whatever the reader sets on a node must equal what the
// getters and ProcessMacros give for the same path once the file is loaded,
// which walk the whole path every time.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model_test_util.h"

namespace zkv {
namespace {

using test::Text;

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(ZKV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a node's macro processing left on it.
std::string MacroState(const TCatYAMLNestedObject& node) {
  std::string s = node.RuleName.str() + " prefix=" + node.Rule().MacroPrefix.str() + " macros=";
  for (const TCatMacro& m : node.Rule().Macros) s += m.MacroValue.str() + ",";
  return s;
}

// Paths are built from placement: top-level nodes keep an empty Path field.
void ExpectNodesMatchGetters(TYAMLFile& file, const TCatObjects& list, const std::string& prefix, int& checked) {
  for (TCatYAMLNestedObject* node : list) {
    if (node->Name.empty()) continue;
    const std::string path = prefix.empty() ? node->Name.str() : prefix + ":" + node->Name.str();
    SCOPED_TRACE(path);
    EXPECT_EQ(node->CatType, file.GetType(path));
    EXPECT_EQ(node->Rule().Hint, file.GetHint(path));
    EXPECT_EQ(node->Rule().Mask, file.GetMask(path));
    EXPECT_EQ(node->Rule().OnChange, file.GetOnChange(path));
    EXPECT_EQ(node->Rule().OnCheck, file.GetOnCheck(path));
    EXPECT_EQ(node->Visible, file.GetVisible(path));
    EXPECT_EQ(node->ReadOnly, file.GetReadOnly(path));
    EXPECT_EQ(node->Required, file.GetRequired(path));
    EXPECT_EQ(node->IconIndex, file.GetIconIndex(path));
    TText words;
    EXPECT_EQ(node->HasRequiredWords, file.GetRequiredWords(path, words));
    EXPECT_EQ(node->Rule().RequiredWords, words);
    ++checked;
    ExpectNodesMatchGetters(file, node->Children, path, checked);
  }
}

// ProcessMacros run again outside a read gives the same name and prefix, and
// appends the same records once more.
void ExpectMacrosRepeat(TYAMLFile& file, const TCatObjects& list) {
  for (TCatYAMLNestedObject* node : list) {
    if (node->Name.empty()) continue;
    SCOPED_TRACE(node->Path.str());
    const std::string before = MacroState(*node);
    const std::vector<TCatMacro> records = node->Rule().Macros;
    file.ProcessMacros(node);
    std::vector<TCatMacro> twice = records;
    twice.insert(twice.end(), records.begin(), records.end());
    ASSERT_EQ(node->Rule().Macros.size(), twice.size());
    for (std::size_t k = 0; k < twice.size(); ++k) EXPECT_EQ(node->Rule().Macros[k].MacroValue, twice[k].MacroValue);
    node->EditRule().Macros = records;
    EXPECT_EQ(MacroState(*node), before);
    ExpectMacrosRepeat(file, node->Children);
  }
}

struct Case {
  const char* name;
  std::string rules;
  std::string config;
  std::string fileName;
};

// Keys that differ only in case, macro keys at several depths, a macro key
// turned off by cat_nomacrocheck, rules that end half-way down a path.
const std::string kTrickyRules = Text({
    "net.yaml:",
    "  Eth0:",
    "    cat_type: int",
    "  eth0:",
    "    cat_hint: lower",
    "    mtu:",
    "      cat_type: int",
    "    vlan$INT(1..4094):",
    "      cat_iconindex: 4",
    "      id:",
    "        cat_type: int",
    "        cat_required: no",
    "  mtu:",
    "    cat_hint: any mtu",
    "  port$INT(1..8):",
    "    cat_iconindex: 3",
    "    speed:",
    "      cat_mask: 999",
    "      cat_requiredwords: 10, 100",
    "  raw5:",
    "    cat_nomacrocheck: yes",
    "  raw$INT:",
    "    cat_readonly: yes",
    "  sect:",
    "    deep:",
    "      deeper:",
    "        leaf:",
    "          cat_readonly: yes",
    "          cat_onchange: $SCRIPT(x)",
});
const std::string kTrickyConfig = Text({
    "ETH0:",
    "  mtu: 1",
    "eth0:",
    "  mtu: 1500",
    "  vlan10:",
    "    id: 10",
    "  vlan99999:",
    "    id: 1",
    "  Vlan20:",
    "    id: 2",
    "port3:",
    "  speed: 100",
    "port3:",
    "  speed: 10",
    "port9:",
    "  speed: 1",
    "raw5: x",
    "raw6: y",
    "sect:",
    "  deep:",
    "    deeper:",
    "      leaf: 1",
    "      other: 2",
    "  Deep:",
    "    deeper:",
    "      leaf: 3",
    "  deep:",
    "    deeper:",
    "      leaf: 4",
});

TEST(ReadWithRules, NodesMatchTheGettersAndAFreshMacroRun) {
  const Case cases[] = {
      {"tricky", kTrickyRules, kTrickyConfig, "net.yaml"},
      {"root spelled otherwise", kTrickyRules, kTrickyConfig, "NET.yaml"},
      {"demo network", ReadSource("examples/demo/configurator.yaml"), ReadSource("examples/demo/network.yaml"),
       "network.yaml"},
      {"demo services", ReadSource("examples/demo/configurator.yaml"), ReadSource("examples/demo/services.yaml"),
       "services.yaml"},
      {"broken network", ReadSource("examples/broken/configurator.yaml"),
       ReadSource("examples/broken/network.yaml"), "network.yaml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.config.empty());
    TYAMLFile rules;
    ASSERT_EQ(rules.LoadFromText(c.rules, "configurator.yaml"), 0);
    TYAMLFile file;
    file.SetRules(&rules);
    ASSERT_EQ(file.LoadFromText(c.config, c.fileName), 0);
    int checked = 0;
    ExpectNodesMatchGetters(file, file.Roots(), "", checked);
    EXPECT_GT(checked, 10);
    ExpectMacrosRepeat(file, file.Roots());
  }
}

TEST(ReadWithRules, TrickyFixtureReadsAsExpected) {
  TYAMLFile rules;
  ASSERT_EQ(rules.LoadFromText(kTrickyRules, "configurator.yaml"), 0);
  TYAMLFile file;
  file.SetRules(&rules);
  ASSERT_EQ(file.LoadFromText(kTrickyConfig, "net.yaml"), 0);
  static const TCatYAMLNestedObject kMissing;
  const auto node = [&](const char* path) -> const TCatYAMLNestedObject& {
    const TCatYAMLNestedObject* n = file.FindNode(path);
    EXPECT_NE(n, nullptr) << path;
    return n != nullptr ? *n : kMissing;
  };
  // "eth0" is first found as "ETH0", which holds no "vlan10": the rule path breaks off there.
  EXPECT_EQ(file.RulePathOf("eth0:vlan10"), "");
  EXPECT_EQ(node("ETH0").CatType, "int");
  EXPECT_EQ(node("ETH0:mtu").CatType, "var");  // no "Eth0:mtu" rule
  // The mtu under "eth0" is found as ETH0's mtu: its rule path is "mtu".
  const TCatYAMLNestedObject* eth0 = file.Roots().FindExact("eth0");
  ASSERT_NE(eth0, nullptr);
  ASSERT_NE(eth0->Children.FindExact("mtu"), nullptr);
  EXPECT_EQ(eth0->Children.FindExact("mtu")->Rule().Hint, "any mtu");
  EXPECT_EQ(node("port3").RuleName, "port$INT(1..8)");
  EXPECT_EQ(node("port3").IconIndex, 3);
  EXPECT_EQ(node("port3:speed").Rule().Mask, "999");
  EXPECT_EQ(node("port9").RuleName, "port9");  // out of range
  EXPECT_EQ(node("raw5").RuleName, "raw5");    // macro check turned off
  EXPECT_FALSE(node("raw5").ReadOnly);
  EXPECT_EQ(node("raw6").RuleName, "raw$INT");
  EXPECT_TRUE(node("raw6").ReadOnly);
  EXPECT_TRUE(node("sect:deep:deeper:leaf").ReadOnly);
}

}  // namespace
}  // namespace zkv
