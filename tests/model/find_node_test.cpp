// Path lookup: loose match on every segment but the last, exact on the last.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace zkv {
namespace {

using test::Load;
using test::Text;

struct FindCase {
  const char* path;
  const char* expectedValue;  // nullptr: not found
};
// Test lists name a case by its path rather than by its bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.path; }

class FindNodeTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindNodeTest, FindsFirstLooseMatchThenExactLastSegment) {
  auto file = Load(Text({"eth0:", "  ip: 10.0.0.1", "  sub:", "    Ip: first", "    ip: second", "other: 5"}));
  const FindCase c = GetParam();
  TCatYAMLNestedObject* node = nullptr;
  const std::int32_t rc = file->FindNode(c.path, node);
  if (c.expectedValue == nullptr) {
    EXPECT_EQ(rc, -1) << c.path;
  } else {
    ASSERT_EQ(rc, 0) << c.path;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Value, c.expectedValue) << c.path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FindNodeTest,
    ::testing::Values(FindCase{"eth0:ip", "10.0.0.1"}, FindCase{"ETH0:ip", "10.0.0.1"},
                      FindCase{"eth0:IP", nullptr},              // last segment is exact
                      FindCase{" eth0 :ip", "10.0.0.1"},         // blanks around inner segments ignored
                      FindCase{"eth0: ip", nullptr},             // ...but not around the last
                      FindCase{"eth0:sub:ip", nullptr},          // 'Ip' comes first and is compared
                      FindCase{"eth0:sub:Ip", "first"}, FindCase{"", nullptr}, FindCase{"other", "5"},
                      FindCase{"eth0:missing", nullptr}, FindCase{"eth0:ip:deeper", nullptr},
                      FindCase{"eth0:", ""}));  // a trailing ':' leaves an empty rest: 'eth0' itself

TEST(FindNode, EmptySegmentMatchesNamelessNode) {
  // The comment line is a child of 'a' with an empty Name.
  auto file = Load(Text({"a:", "  # note", "  b: 1"}));
  TCatYAMLNestedObject* node = nullptr;
  EXPECT_EQ(file->FindNode("a:", node), 0);
  EXPECT_EQ(node->Name, "a");
  const TCatYAMLNestedObject* a = file->FindNode("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->Children.size(), 2u);
  EXPECT_TRUE(a->Children[0]->Name.empty());
}

TEST(FindNode, WideSiblingListsUseTheSameFirstMatchRule) {
  // Enough siblings to switch the child list to its index.
  std::string text = "root:\n";
  for (int i = 0; i < 100; ++i) text += "  k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
  text += "  Dup: first\n  dup: second\n  DUP: third\n";
  auto file = Load(text);
  EXPECT_EQ(file->GetValue("root:k57"), "57");
  EXPECT_EQ(file->GetValue("ROOT:k99"), "99");
  EXPECT_EQ(file->GetValue("root:Dup"), "first");
  EXPECT_EQ(file->GetValue("root:dup"), "");  // the first loose match is 'Dup'
  EXPECT_EQ(file->GetValue("root:K57"), "");
  // After a delete and a rename the index must follow.
  ASSERT_EQ(file->DeleteNode("root:Dup"), 0);
  EXPECT_EQ(file->GetValue("root:dup"), "second");
  ASSERT_EQ(file->EditNode("root:dup", std::nullopt, std::string("renamed")), 0);
  EXPECT_EQ(file->GetValue("root:DUP"), "third");
  EXPECT_EQ(file->GetValue("root:renamed"), "second");
}

TEST(RulePathOf, ReplacesEachFoundLevelByItsRuleName) {
  auto file = Load(Text({"vlan12:", "  port3:", "    mtu: 1"}));
  TCatYAMLNestedObject* vlan = file->FindNode("vlan12");
  ASSERT_NE(vlan, nullptr);
  vlan->RuleName = "vlan$INT(1..4094)";
  EXPECT_EQ(file->RulePathOf("vlan12:port3:mtu"), "vlan$INT(1..4094):port3:mtu");
  EXPECT_EQ(file->RulePathOf(""), "");
  // A level that is not found contributes nothing.
  EXPECT_EQ(file->RulePathOf("vlan12:PORT3"), "vlan$INT(1..4094)");
  EXPECT_EQ(file->RulePathOf("nothing:here"), "");
}

}  // namespace
}  // namespace zkv
