// Rule attributes copied from the rules file into each node.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace zkv {
namespace {

using test::Text;

// Reads a rules text into one TYAMLFile and a small network file into another, attaches the first
// to the second and parses again, so that each test starts with nodes filled from their rules. The
// tests look nodes up by colon path and compare what the rules set, what falls back to a default
// and what a malformed value leaves alone. One test also replaces a node to see which rule data
// reaches an added one.
class RuleAttributesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The section is NETWORK.YAML while the file is loaded as network.yaml, so finding its rules
    // must not depend on case. A failed ASSERT ends SetUp, and GoogleTest then skips the test
    // body.
    ASSERT_EQ(rules_.LoadFromText(Text({"NETWORK.YAML:",
                                        "  eth0:",
                                        "    cat_visiblename: Port one",
                                        "    cat_allowadd:",
                                        "      # a comment line is no option",
                                        "      vlan:",
                                        "        name: vlan$INT",
                                        "        paramname: VLAN",
                                        "        cat_defval: 1",
                                        "      alias:",
                                        "        name: al$SCRIPT(n)",
                                        "        addasnode: no",
                                        "        cat_type: str",
                                        "        other: ignored",
                                        "    mtu:",
                                        "      cat_type:  int ",
                                        "      cat_hint: ' MTU '",
                                        "      cat_mask: 9999",
                                        "      cat_visible: False",
                                        "      cat_readonly: yes",
                                        "      cat_required: no",
                                        "      cat_iconindex:   7  ",
                                        "      cat_requiredwords: 1500, 9000",
                                        "      cat_onchange: $SCRIPT(a)",
                                        "      cat_oncheck: $SCRIPT(b)",
                                        "    speed:",
                                        "      cat_iconindex: seven",
                                        "      cat_requiredwords:",
                                        "      Cat_Type: int",
                                        "      cat_type: str",
                                        "      cat_visible: no"}),
                                  "configurator.yaml"),
              0);
    ASSERT_EQ(file_.LoadFromText(Text({"eth0:", "  mtu: 1500", "  speed: auto", "  other: x"}), "network.yaml"), 0);
    // LoadFromText keeps Rules as they were; give the rules and read again.
    file_.SetRules(&rules_);
    ASSERT_GT(file_.Parse(), 0);
  }
  // file_ is given a pointer to rules_. Members are destroyed in reverse order, so declaring
  // rules_ first lets it outlive file_.
  TYAMLFile rules_;
  TYAMLFile file_;
};

TEST_F(RuleAttributesTest, NodeFieldsFromRules) {
  const TCatYAMLNestedObject* mtu = file_.FindNode("eth0:mtu");
  ASSERT_NE(mtu, nullptr);
  // The rule has blanks around int; they are trimmed, as they are around the 7 for IconIndex
  // below, while the quotes of the hint stay part of it.
  EXPECT_EQ(mtu->CatType, "int");
  EXPECT_EQ(mtu->Rule().Hint, "' MTU '");
  EXPECT_EQ(mtu->Rule().Mask, "9999");
  EXPECT_TRUE(mtu->Visible);  // 'False' is no boolean word: the default stays
  // The words yes and no give the opposite of the defaults here (ReadOnly false, Required true),
  // so these two checks fail if the words are not read.
  EXPECT_TRUE(mtu->ReadOnly);
  EXPECT_FALSE(mtu->Required);
  EXPECT_EQ(mtu->IconIndex, 7);
  EXPECT_TRUE(mtu->HasRequiredWords);
  EXPECT_EQ(mtu->Rule().RequiredWords, "1500, 9000");
  EXPECT_EQ(mtu->Rule().OnChange, "$SCRIPT(a)");
  EXPECT_EQ(mtu->Rule().OnCheck, "$SCRIPT(b)");

  const TCatYAMLNestedObject* speed = file_.FindNode("eth0:speed");
  EXPECT_EQ(speed->IconIndex, -1);          // 'seven' does not convert
  EXPECT_FALSE(speed->HasRequiredWords);    // present but empty
  EXPECT_EQ(speed->CatType, "var");         // 'Cat_Type' stands first and is not the attribute key
  EXPECT_FALSE(speed->Visible);
}

TEST_F(RuleAttributesTest, NodeWithoutRulesGetsDefaults) {
  TYAMLFile plain;
  ASSERT_EQ(plain.LoadFromText("eth0:\n  other: x\n", "network.yaml"), 0);
  // A node the rules do not mention, and a file read without rules.
  for (const TCatYAMLNestedObject* n : {file_.FindNode("eth0:other"), plain.FindNode("eth0:other")}) {
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->CatType, "var");
    EXPECT_TRUE(n->Visible);
    EXPECT_FALSE(n->ReadOnly);
    EXPECT_TRUE(n->Required);
    EXPECT_EQ(n->IconIndex, -1);
    EXPECT_EQ(n->Rule().VisibleName, "");
    EXPECT_FALSE(n->HasRuleData());  // nothing to keep: the node stays small
  }
}

TEST_F(RuleAttributesTest, AllowAddEntries) {
  const TCatYAMLNestedObject* eth0 = file_.FindNode("eth0");
  EXPECT_EQ(eth0->Rule().VisibleName, "Port one");
  const auto& entries = eth0->Rule().AllowAdd;
  // Entries come from the keys directly below cat_allowadd, in their order: vlan, then alias. The
  // comment line above them adds none.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Name, "vlan$INT");
  // The prefix is the name up to the $: vlan$INT gives vlan, al$SCRIPT(n) gives al.
  EXPECT_EQ(entries[0].NamePrefix, "vlan");
  EXPECT_EQ(entries[0].ParamName, "VLAN");
  EXPECT_EQ(entries[0].DefVal, "1");
  // vlan has neither addasnode nor cat_type, so this entry shows the defaults, true and var.
  EXPECT_TRUE(entries[0].AddAsNode);
  EXPECT_EQ(entries[0].CatType, "var");
  EXPECT_EQ(entries[1].NamePrefix, "al");
  EXPECT_FALSE(entries[1].AddAsNode);
  EXPECT_EQ(entries[1].CatType, "str");
}

TEST_F(RuleAttributesTest, AddedNodeGetsItsRulesButNoMask) {
  TCatYAMLNestedObject t;
  t.Name = "mtu";
  t.Value = "9000";
  // The parsed node goes first, so that the lookup below can only find the added one. The template
  // sets just a name and a value, so type and hint must come from the rules for eth0:mtu.
  ASSERT_EQ(file_.DeleteNode("eth0:mtu"), 0);
  ASSERT_EQ(file_.AddNode("eth0", t), 0);
  const TCatYAMLNestedObject* mtu = file_.FindNode("eth0:mtu");
  EXPECT_EQ(mtu->CatType, "int");
  EXPECT_EQ(mtu->Rule().Hint, "' MTU '");
  EXPECT_EQ(mtu->Rule().Mask, "");
}

}  // namespace
}  // namespace zkv
