// AddNode, DeleteNode and EditNode keep the tree and PathList in step.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace zkv {
namespace {

using test::Load;
using test::PathsOf;
using test::Text;
using Paths = std::vector<std::string>;

TCatYAMLNestedObject Template(const char* name, const char* value, bool isArray = false) {
  TCatYAMLNestedObject t;
  t.Name = name;
  t.Value = value;
  t.IsArray = isArray;
  return t;
}

TEST(AddNode, FilesTheNewPathBehindTheParentsDescendants) {
  auto file = Load(Text({"a:", "  b: 1", "  c:", "    d: 2", "e: 3"}));
  ASSERT_EQ(file->AddNode("a", Template("x", "\"q v\"")), 0);
  EXPECT_EQ(PathsOf(*file), (Paths{"a", "a:b", "a:c", "a:c:d", "a:x", "e"}));
  TCatYAMLNestedObject* x = file->FindNode("a:x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Path, "a:x");
  EXPECT_EQ(x->RawValue, "\"q v\"");
  EXPECT_EQ(x->CatType, "var");
  EXPECT_TRUE(x->Visible);
  EXPECT_TRUE(x->Required);
  EXPECT_EQ(x->IconIndex, -1);
}

TEST(AddNode, ParentWithoutChildrenGetsTheEntryRightAfterItsOwn) {
  auto file = Load(Text({"a:", "  b:", "  c: 1"}));
  ASSERT_EQ(file->AddNode("a:b", Template("x", "1")), 0);
  EXPECT_EQ(PathsOf(*file), (Paths{"a", "a:b", "a:b:x", "a:c"}));
  file->Generate();
  EXPECT_EQ(file->GetText(), "---\r\na: \r\n  b: \r\n    x: 1\r\n  c: 1\r\n...");
}

TEST(AddNode, PrefixTestIsBeginsWithNotContains) {
  // 'veth0:mtu' contains 'eth0:' but is not below eth0.
  auto file = Load(Text({"veth0:", "  mtu: 1", "eth0:", "  ip: 2", "z: 3"}));
  ASSERT_EQ(file->AddNode("eth0", Template("mtu", "9000")), 0);
  EXPECT_EQ(PathsOf(*file), (Paths{"veth0", "veth0:mtu", "eth0", "eth0:ip", "eth0:mtu", "z"}));
  file->Generate();
  EXPECT_EQ(file->GetText(), "---\r\nveth0: \r\n  mtu: 1\r\neth0: \r\n  ip: 2\r\n  mtu: 9000\r\nz: 3\r\n...");
}

TEST(AddNode, FailsWithoutParentAndUsesExactWalk) {
  auto file = Load(Text({"a:", "  b: 1"}));
  EXPECT_EQ(file->AddNode("A", Template("x", "1")), -1);  // the parent walk is exact
  EXPECT_EQ(file->AddNode("missing", Template("x", "1")), -1);
  EXPECT_EQ(file->AddNode("", Template("x", "1")), -1);
  EXPECT_EQ(PathsOf(*file), (Paths{"a", "a:b"}));
}

TEST(AddNode, ArrayTemplateIsWrittenAsList) {
  auto file = Load(Text({"a:", "  b: 1"}));
  ASSERT_EQ(file->AddNode("a", Template("dns", "1.1.1.1, 8.8.8.8", true)), 0);
  file->Generate();
  EXPECT_EQ(file->GetText(), "---\r\na: \r\n  b: 1\r\n  dns:\r\n  - 1.1.1.1\r\n  - 8.8.8.8\r\n...");
}

TEST(DeleteNode, RemovesSubtreeAndOnlyItsEntries) {
  auto file = Load(Text({"a:", "  b:", "    c: 1", "  bc: 2", "  b2: 3"}));
  ASSERT_EQ(file->DeleteNode("a:b"), 0);
  EXPECT_EQ(PathsOf(*file), (Paths{"a", "a:bc", "a:b2"}));
  EXPECT_EQ(file->FindNode("a:b"), nullptr);
  EXPECT_NE(file->FindNode("a:bc"), nullptr);
}

TEST(DeleteNode, ReportsWhatItCannotRemove) {
  auto file = Load(Text({"a:", "  b: 1"}));
  EXPECT_EQ(file->DeleteNode("a:B"), -1);   // child name is exact
  EXPECT_EQ(file->DeleteNode("a"), -1);     // a root has no parent to remove it from
  EXPECT_EQ(file->DeleteNode("x:b"), -1);
  EXPECT_EQ(file->DeleteNode(""), -1);
  EXPECT_EQ(file->DeleteNode("A:b"), -1);   // the parent's own last segment is exact too
  EXPECT_EQ(PathsOf(*file), (Paths{"a", "a:b"}));

  auto deeper = Load(Text({"a:", "  b:", "    c: 1"}));
  EXPECT_EQ(deeper->DeleteNode(" A :b:c"), 0);  // inner segments of the parent match loosely
  EXPECT_EQ(PathsOf(*deeper), (Paths{"a", "a:b"}));
}

TEST(EditNode, NewValueKeepsQuotesOnlyInRawValue) {
  auto file = Load(Text({"a:", "  b: 1"}));
  ASSERT_EQ(file->EditNode("a:b", std::string("\"hello world\""), std::nullopt), 0);
  const TCatYAMLNestedObject* b = file->FindNode("a:b");
  EXPECT_EQ(b->Value, "hello world");
  EXPECT_EQ(b->RawValue, "\"hello world\"");
  EXPECT_EQ(file->EditNode("a:B", std::string("x"), std::nullopt), -1);
}

TEST(EditNode, RenameRewritesEntriesBelowAndDirectChildPaths) {
  auto file = Load(Text({"a:", "  b:", "    c:", "      d: 1", "  bc: 2"}));
  ASSERT_EQ(file->EditNode("a:b", std::nullopt, std::string("x")), 0);
  EXPECT_EQ(PathsOf(*file), (Paths{"a", "a:x", "a:x:c", "a:x:c:d", "a:bc"}));
  const TCatYAMLNestedObject* x = file->FindNode("a:x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Path, "a:x");
  EXPECT_EQ(x->RuleName, "x");
  EXPECT_EQ(x->Children[0]->Path, "a:x:c");
  EXPECT_EQ(x->Children[0]->Children[0]->Path, "a:b:c:d");  // grandchildren keep their old Path
  EXPECT_EQ(file->GetValue("a:x:c:d"), "1");
}

TEST(EditNode, RenamingARootKeepsItWritable) {
  auto file = Load(Text({"a:", "  b: 1"}));
  ASSERT_EQ(file->EditNode("a", std::nullopt, std::string("z")), 0);
  EXPECT_EQ(PathsOf(*file), (Paths{"z", "z:b"}));
  file->Generate();
  EXPECT_EQ(file->GetText(), "---\r\nz: \r\n  b: 1\r\n...");
}

}  // namespace
}  // namespace zkv
