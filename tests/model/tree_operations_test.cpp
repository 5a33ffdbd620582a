// AddNode, DeleteNode and EditNode keep the tree and PathList in step.
#include <gtest/gtest.h>

#include <functional>

#include "model_test_util.h"

namespace zkv {
namespace {

using test::Load;
using test::PathsOf;
using test::Text;
using Paths = std::vector<std::string>;

// Changes small loaded trees through AddNode, DeleteNode and EditNode and compares the results in
// several views: the flat PathList, the nodes found by path, the members of list items and the
// generated text. Template builds the node handed to AddNode, and Generate is called before
// GetText so that the text shows the change. The last test checks which changes move
// StructureGeneration.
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
  // The list is in document order with a subtree in one run, so a:x goes behind a:c:d, the last
  // entry below a, and not directly behind its sibling a:c.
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
  // The input had no document markers, yet the generated text has them. A key with only children
  // is written with a blank after its colon, and the closing marker has no line end.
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
  // The value is split at the comma and the blank after it dropped. Items stand at the column of
  // their key, whose line, unlike that of a, has no blank after the colon.
  EXPECT_EQ(file->GetText(), "---\r\na: \r\n  b: 1\r\n  dns:\r\n  - 1.1.1.1\r\n  - 8.8.8.8\r\n...");
}

TEST(DeleteNode, RemovesSubtreeAndOnlyItsEntries) {
  // bc and b2 begin with the same letter as b. Only a:b itself and paths starting with a:b: may
  // go; a plain prefix test on a:b would take both siblings too.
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
  // The parent here is ' A :b'. Its inner segment ' A ' finds a despite case and blanks, whereas
  // in A:b above, A is the parent's last segment and fails.
  EXPECT_EQ(deeper->DeleteNode(" A :b:c"), 0);  // inner segments of the parent match loosely
  EXPECT_EQ(PathsOf(*deeper), (Paths{"a", "a:b"}));
}

TEST(EditNode, NewValueKeepsQuotesOnlyInRawValue) {
  auto file = Load(Text({"a:", "  b: 1"}));
  // The two optionals are the new value and the new name; nullopt leaves that part as it is.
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
  // The value is found under the new path though the node's own Path still starts with a:b, so
  // lookup cannot depend on the stored Path.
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

namespace zkv {
namespace {

// The members of every list item, as the paths of the nodes they point to.
std::vector<std::vector<std::string>> MemberNames(const TYAMLFile& file) {
  std::vector<std::vector<std::string>> items;
  for (const auto& item : file.Collections()) {
    std::vector<std::string> names;
    // Members are plain pointers, so one left behind by a deletion would be followed here after
    // its node was freed. WithoutIds turns the number in name(123) into #, so the expected names
    // need not know it.
    for (const TCatYAMLNestedObject* member : item->Members) names.push_back(test::WithoutIds(member->Name.str()));
    items.push_back(std::move(names));
  }
  return items;
}

TEST(DeleteNode, TakesDeletedMembersOutOfTheirListItems) {
  const std::string text = test::Text({"routes:", "  static:", "    - destination: 10.30.0.0/16", "      via: 10.10.0.1",
                                       "    - destination: 10.40.0.0/16", "      via: 10.20.0.1"});
  using Items = std::vector<std::vector<std::string>>;
  {
    // One member, as the row "-" of a list item deletes it; the members are
    // read afterwards, as the next redraw does (ASAN reports a freed one).
    auto file = test::Load(text);
    ASSERT_EQ(MemberNames(*file), (Items{{"destination(#)", "via(#)"}, {"destination(#)", "via(#)"}}));
    // The real name carries the id of its item, which picks the via of the first item and not that
    // of the second. It is copied because the node is gone after the call.
    const std::string via = file->Collections()[0]->Members[1]->Name.str();
    ASSERT_EQ(file->DeleteNode("routes:static:" + via), 0);
    EXPECT_EQ(MemberNames(*file), (Items{{"destination(#)"}, {"destination(#)", "via(#)"}}));
  }
  {
    // The list's owner: every item is left without members.
    auto file = test::Load(text);
    ASSERT_EQ(file->DeleteNode("routes:static"), 0);
    EXPECT_EQ(MemberNames(*file), (Items{{}, {}}));
  }
}

TEST(StructureGeneration, CountsWhatCanFreeOrMoveNodesOnly) {
  auto file = test::Load(test::Text({"a:", "  b: 1", "  c: 2"}));
  struct Step {
    const char* name;
    std::function<std::int32_t(TYAMLFile&)> change;
    bool counted;
  };
  // The steps run in this order on one file and build on each other: add makes a:d, rename turns
  // it into a:e, delete removes a:e. Each lambda returns 0 for the expected outcome, so the failed
  // delete maps -1 to 0.
  const Step steps[] = {
      {"value edit", [](TYAMLFile& f) { return f.EditNode("a:b", std::string("5"), std::nullopt); }, false},
      {"add", [](TYAMLFile& f) { return f.AddNode("a", Template("d", "3")); }, true},
      {"rename", [](TYAMLFile& f) { return f.EditNode("a:d", std::nullopt, std::string("e")); }, true},
      {"delete", [](TYAMLFile& f) { return f.DeleteNode("a:e"); }, true},
      {"failed delete", [](TYAMLFile& f) { return f.DeleteNode("a:zz") == -1 ? 0 : 1; }, false},
      {"parse", [](TYAMLFile& f) { return f.Parse() > 0 ? 0 : 1; }, true},
  };
  for (const Step& step : steps) {
    const std::uint64_t before = file->StructureGeneration();
    const std::uint64_t changesBefore = file->ChangeCount();
    ASSERT_EQ(step.change(*file), 0) << step.name;
    // Compares two booleans: the counter must move for a counted step and stand still for the
    // others. ChangeCount is checked for counted steps only, so nothing is asserted about it for a
    // value edit.
    EXPECT_EQ(file->StructureGeneration() != before, step.counted) << step.name;
    if (step.counted) {
      EXPECT_GT(file->ChangeCount(), changesBefore) << step.name;
    }
  }
}

}  // namespace
}  // namespace zkv
