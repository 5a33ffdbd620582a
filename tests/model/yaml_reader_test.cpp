// The reader: where every key line lands, its path, and what its value holds.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace zkv {
namespace {

using test::Describe;
using test::Load;
using test::PathsOf;
using test::Text;
using test::WithoutIds;
using Lines = std::vector<std::string>;

// Loads short YAML texts and checks what the reader builds from them: the tree, the PathList,
// values, raw values and comments, and the records of list items. Placement is driven by a table:
// each PlacementCase is one run of the test, which loads its text and compares both the tree and
// the list of paths, with item ids replaced by (#). The tests after it take quoting, scalar lists,
// item records, block scalars and input without keys one at a time.
struct PlacementCase {
  const char* name;
  std::string text;
  Lines tree;   // placement path = Value of every named node (ids shown as (#))
  Lines paths;  // PathList with ids shown as (#); empty: same as the tree's paths
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, NodesLandWhereTheirIndentationPutsThem) {
  const PlacementCase& c = GetParam();
  auto file = Load(c.text);
  EXPECT_EQ(WithoutIds(Describe(*file)), c.tree);
  // An empty paths means that PathList matches the tree, so each expected path is the tree entry
  // cut at its first =: a:b=1 gives a:b. Cases whose comments get an entry of their own must spell
  // the list out.
  Lines expectedPaths = c.paths;
  if (expectedPaths.empty()) {
    for (const auto& t : c.tree) expectedPaths.push_back(t.substr(0, t.find('=')));
  }
  EXPECT_EQ(WithoutIds(PathsOf(*file)), expectedPaths);
  // Every listed path leads to a node: nothing is lost when the file is written.
  for (const TText& p : file->PathList()) {
    // The paths here still hold real ids such as name(123), not (#), so this test for # drops
    // comment entries without dropping list members.
    if (p.contains('#')) continue;  // comment entries name no node
    EXPECT_NE(file->FindNode(p.view()), nullptr) << p.view();
  }
}

// Each case name becomes part of a test name, so it has to be unique and made of letters, digits
// and underscores. In the expected trees an item is no level of its own: its members hang directly
// below the list's owner, and equal keys of two items differ only in the id, so name(#) may occur
// twice. An indented comment gets an entry in PathList, as in a:# about c, but a comment at the
// margin gets none.
INSTANTIATE_TEST_SUITE_P(
    Reader, PlacementTest,
    ::testing::Values(
        PlacementCase{"siblings", Text({"a:", "  b: 1", "  c: 2"}), {"a=", "a:b=1", "a:c=2"}, {}},
        PlacementCase{"unit4", Text({"a:", "    b:", "        c: 1", "    d: 2"}), {"a=", "a:b=", "a:b:c=1", "a:d=2"}, {}},
        // Paths follow placement: y sits under b, d under a.
        PlacementCase{"second_root", Text({"a:", "  x: 1", "b:", "  y: 2"}), {"a=", "a:x=1", "b=", "b:y=2"}, {}},
        PlacementCase{"jump_back", Text({"a:", "  b:", "      c: 1", "  d: 1"}), {"a=", "a:b=", "a:b:c=1", "a:d=1"}, {}},
        PlacementCase{"empty_line_between", Text({"a:", "  b: 1", "", "  c: 2"}), {"a=", "a:b=1", "a:c=2"}, {}},
        PlacementCase{"margin_comment_between", Text({"a:", "  b: 1", "# c", "  c: 2"}), {"a=", "a:b=1", "a:c=2"}, {}},
        PlacementCase{"comment_between_levels", Text({"a:", "  b:", "  # about c", "    c: 1", "  d: 2"}),
                      {"a=", "a:b=", "a:b:c=1", "a:d=2"},
                      {"a", "a:b", "a:# about c", "a:b:c", "a:d"}},
        PlacementCase{"document_markers", Text({"---", "a: 1", "..."}), {"a=1"}, {}},
        PlacementCase{"indented_start", Text({"  a: 1", "  b: 2"}), {"a=1", "b=2"}, {}},
        // Collections: the members go to the owner whatever the item's indentation.
        PlacementCase{"collection_deeper_unit2", Text({"servers:", "  - name: a", "    port: 1", "  - name: b", "    port: 2", "other: 3"}),
                      {"servers=", "servers:name(#)=a", "servers:port(#)=1", "servers:name(#)=b", "servers:port(#)=2", "other=3"}, {}},
        PlacementCase{"collection_nested_deeper", Text({"cfg:", "  srv:", "    - name: a", "      port: 1", "    - name: b", "      port: 2", "    - name: c", "  x: 1"}),
                      {"cfg=", "cfg:srv=", "cfg:srv:name(#)=a", "cfg:srv:port(#)=1", "cfg:srv:name(#)=b", "cfg:srv:port(#)=2", "cfg:srv:name(#)=c", "cfg:x=1"}, {}},
        PlacementCase{"collection_at_key_column", Text({"cfg:", "  srv:", "  - name: a", "    port: 1", "  - name: b", "  x: 1"}),
                      {"cfg=", "cfg:srv=", "cfg:srv:name(#)=a", "cfg:srv:port(#)=1", "cfg:srv:name(#)=b", "cfg:x=1"}, {}},
        PlacementCase{"collection_at_margin", Text({"servers:", "- name: a", "  port: 1", "- name: b", "  port: 2", "next: 1"}),
                      {"servers=", "servers:name(#)=a", "servers:port(#)=1", "servers:name(#)=b", "servers:port(#)=2", "next=1"}, {}},
        // A nested list inside an item does not swallow the next item.
        PlacementCase{"item_after_nested_list", Text({"servers:", "- name: a", "  aliases:", "  - x", "  - y", "- name: b"}),
                      {"servers=", "servers:name(#)=a", "servers:aliases(#)=x,y", "servers:name(#)=b"}, {}},
        PlacementCase{"item_after_nested_sequence", Text({"servers:", "  - name: a", "    opts:", "      - k: 1", "        j: 2", "    tail: t", "  - name: b"}),
                      {"servers=", "servers:name(#)=a", "servers:opts(#)=", "servers:opts(#):k(#)=1", "servers:opts(#):j(#)=2",
                       "servers:tail(#)=t", "servers:name(#)=b"}, {}},
        PlacementCase{"deeper_map_in_item", Text({"servers:", "  - name: a", "    tls:", "      on: yes", "    port: 1"}),
                      {"servers=", "servers:name(#)=a", "servers:tls(#)=", "servers:tls(#):on(#)=yes", "servers:port(#)=1"}, {}},
        PlacementCase{"comment_between_items", Text({"srv:", "  - name: a", "  # second", "  - name: b"}),
                      {"srv=", "srv:name(#)=a", "srv:name(#)=b"}, {"srv", "srv:name(#)", "srv:# second", "srv:name(#)"}},
        PlacementCase{"key_without_value_in_item", Text({"srv:", "- name:", "    first: 1", "- name: b"}),
                      {"srv=", "srv:name(#)=", "srv:name(#):first(#)=1", "srv:name(#)=b"}, {}}),
    [](const ::testing::TestParamInfo<PlacementCase>& p) { return std::string(p.param.name); });

TEST(Reader, ValuesQuotesAndComments) {
  auto file = Load(Text({"a:", "  port: \"8080\"  # main port", "  name: x # y", "  s: 'it''s' # c", "  h: # only comment",
                         "  q: \"a # b\"", "  plain: v"}));
  struct Expect {
    const char* path;
    const char* value;
    const char* raw;
    const char* comment;
  };
  // Double quotes are taken off Value and kept in RawValue; single quotes stay in both. For the
  // unquoted x # y, RawValue keeps the blank before the comment while Value is just x. A # inside
  // quotes starts no comment.
  for (const Expect& e : {Expect{"a:port", "8080", "\"8080\"", "# main port"}, Expect{"a:name", "x", "x ", "# y"},
                          Expect{"a:s", "'it''s'", "'it''s'", "# c"}, Expect{"a:h", "", "", "# only comment"},
                          Expect{"a:q", "a # b", "\"a # b\"", ""}, Expect{"a:plain", "v", "v", ""}}) {
    const TCatYAMLNestedObject* n = file->FindNode(e.path);
    ASSERT_NE(n, nullptr) << e.path;
    EXPECT_EQ(n->Value, e.value) << e.path;
    EXPECT_EQ(n->RawValue, e.raw) << e.path;
    EXPECT_EQ(n->Comment, e.comment) << e.path;
  }
  // A margin key keeps its value and comment too.
  auto margin = Load(Text({"key: v # c", "# comment"}));
  EXPECT_EQ(margin->GetValue("key"), "v");
  // The margin comment is a root of its own with an empty name, which is why one key gives two
  // roots.
  ASSERT_EQ(margin->Roots().size(), 2u);
  EXPECT_EQ(margin->Roots()[1]->Name, "");
  EXPECT_EQ(margin->Roots()[1]->Comment, "# comment");
}

TEST(Reader, ListsOfScalars) {
  auto file = Load(Text({"a:", "  list:", "    - 1", "    - 2", "  next: 3", "  inline: [10, 20]", "  quoted:", "  - \"x y\"",
                         "  - z,w"}));
  const TCatYAMLNestedObject* list = file->FindNode("a:list");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsArray);
  EXPECT_EQ(list->Value, "1,2");
  EXPECT_EQ(list->RawValue, "1,2");
  EXPECT_EQ(file->GetValue("a:next"), "3");
  EXPECT_EQ(file->Lines()[2], "    - 1");  // item lines of an indented key stay
  const TCatYAMLNestedObject* inl = file->FindNode("a:inline");
  EXPECT_TRUE(inl->IsArray);
  EXPECT_EQ(inl->Value, "10, 20");
  EXPECT_EQ(inl->RawValue, "10,20");  // the items, delimited as the writer reads them
  const TCatYAMLNestedObject* quoted = file->FindNode("a:quoted");
  EXPECT_EQ(quoted->Value, "x y,z,w");
  // Value joins the items bare, so x y,z,w no longer tells where one ends. RawValue does: an item
  // holding a comma is enclosed in quotes, and one with quotes of its own is enclosed with those
  // doubled, so "x y" becomes """x y""".
  EXPECT_EQ(quoted->RawValue, "\"\"\"x y\"\"\",\"z,w\"");
}

TEST(Reader, MarginListItemsBecomeEmptyLines) {
  auto file = Load(Text({"list:", "  - 1", "  - 2", "top:", "- a", "- b"}));
  EXPECT_EQ(file->GetValue("list"), "1,2");
  EXPECT_EQ(file->GetValue("top"), "a,b");
  EXPECT_EQ(file->FindNode("list")->RawValue, "1,2");
  // The key's column decides, not the item's: this item was indented, yet its line is emptied
  // because list stands at the margin. The items of the indented a:list in the test above keep
  // their lines.
  EXPECT_EQ(file->Lines()[1], "");
  EXPECT_EQ(file->Lines()[5], "");
  EXPECT_EQ(file->Roots().size(), 6u);  // two keys and four empty-line roots
}

TEST(Reader, ListRunningToTheEndStillSetsValue) {
  // The text stops inside the list, with no line end and no further key to close it, so the value
  // has to be set at the end of input too.
  auto file = Load("a:\n  l:\n    - 1\n    - 2");
  EXPECT_EQ(file->GetValue("a:l"), "1,2");
}

TEST(Reader, CollectionRecords) {
  // Seeds the ids before the load that hands them out. The expectations below are still built from
  // the Id fields, so no particular number matters.
  SeedCollectionIds(7);
  TYAMLFile file;
  ASSERT_EQ(file.LoadFromText(Text({"servers:", "  - name: a", "    port: 1", "  - name: b"}), "n.yaml"), 0);
  ASSERT_EQ(file.Collections().size(), 2u);
  const TCatYAMLCollection& first = *file.Collections()[0];
  const TCatYAMLCollection& second = *file.Collections()[1];
  for (const TCatYAMLCollection* c : {&first, &second}) {
    const std::string digits = std::to_string(c->Id);
    // At most nine digits with no 9 among them makes 888888888 the largest possible id, which fits
    // a signed 32-bit integer.
    EXPECT_LE(digits.size(), 9u);
    EXPECT_EQ(digits.find('9'), std::string::npos);
  }
  // The record keeps the item's first line as the file had it, dash included, although Lines() no
  // longer shows the dash.
  EXPECT_EQ(first.FirstItemLine, "  - name: a");
  EXPECT_EQ(second.FirstItemLine, "  - name: b");
  const TCatYAMLNestedObject* servers = file.FindNode("servers");
  // Each id is followed by a semicolon, the last one too: ids 12 and 34 would give 12;34;
  EXPECT_EQ(servers->CollectionIds(), std::to_string(first.Id) + ";" + std::to_string(second.Id) + ";");
  ASSERT_EQ(first.Members.size(), 2u);
  EXPECT_EQ(first.Members[0]->Name, "name(" + std::to_string(first.Id) + ")");
  EXPECT_EQ(first.Members[0]->Path, "servers:name(" + std::to_string(first.Id) + ")");
  EXPECT_EQ(first.Members[1]->Name, "port(" + std::to_string(first.Id) + ")");
  EXPECT_TRUE(first.Members[1]->InCollection);
  // port stands on the item's second line, yet its key is the item's first line, the same text as
  // FirstItemLine.
  EXPECT_EQ(first.Members[1]->CollectionKey, "  - name: a");
  EXPECT_EQ(second.Members[0]->CollectionKey, "  - name: b");
  EXPECT_FALSE(servers->InCollection);
  EXPECT_EQ(file.Lines()[1], "    name: a");  // the dash of an item's first line reads as a blank
}

TEST(Reader, BlockScalars) {
  // The first text line sets the block's indentation, here four. The dash line has six blanks and
  // keeps the two beyond that, and inside a block it starts no list.
  auto file = Load(Text({"a:", "  text: >", "    line one", "      - not an item", "", "    line two", "  next: 1",
                         "  empty: |", "  after: 2", "top: |", "  x", "b: 1"}));
  const TCatYAMLNestedObject* text = file->FindNode("a:text");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->IsBlock);
  // Lines relative to the block's indentation, blank lines kept; RawValue is the header, then the lines.
  EXPECT_EQ(text->Value, "line one\r\n  - not an item\r\n\r\nline two\r\n");
  // In YAML the header > asks for folding, but the model holds the lines unfolded, each with its
  // own CR LF.
  EXPECT_EQ(text->RawValue, ">\r\nline one\r\n  - not an item\r\n\r\nline two\r\n");
  EXPECT_EQ(file->GetValue("a:next"), "1");
  // A block with no deeper line is empty and swallows nothing.
  const TCatYAMLNestedObject* empty = file->FindNode("a:empty");
  EXPECT_TRUE(empty->IsBlock);
  EXPECT_EQ(empty->Value, "");
  EXPECT_EQ(file->GetValue("a:after"), "2");
  EXPECT_EQ(file->GetValue("top"), "x\r\n");
  EXPECT_EQ(file->GetValue("b"), "1");
}

TEST(Reader, NothingToReadGivesNoRoot) {
  // The result is -1 when reading leaves no root. Document markers make none, unlike a margin
  // comment, which becomes a root without a name.
  TYAMLFile file;
  EXPECT_EQ(file.LoadFromText("", "x"), -1);
  TYAMLFile markers;
  EXPECT_EQ(markers.LoadFromText("---\n...\n", "x"), -1);
  EXPECT_EQ(markers.Roots().size(), 0u);
}

}  // namespace
}  // namespace zkv
