// Load and generate without an edit must give text that a standard YAML
// parser (yaml-cpp) reads as the same data, and generating the reloaded text
// must give the same bytes again.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <regex>

#include "model_test_util.h"

namespace zkv {
namespace {

using test::Load;
using test::Text;

// yaml-cpp keeps every scalar as text; what a parser makes of it depends on
// its tag: a quoted scalar is a string, a plain one resolves to a kind.
std::string PlainKind(const std::string& s) {
  static const std::regex kNull("~|null|Null|NULL|");
  static const std::regex kBool("true|True|TRUE|false|False|FALSE|yes|Yes|YES|no|No|NO|on|On|ON|off|Off|OFF");
  static const std::regex kInt("[-+]?(0|[1-9][0-9_]*|0x[0-9a-fA-F_]+|0o?[0-7_]+)");
  static const std::regex kFloat("[-+]?([0-9][0-9_]*)?\\.[0-9_]*([eE][-+]?[0-9]+)?|[-+]?\\.(inf|Inf|INF)|\\.(nan|NaN|NAN)");
  if (std::regex_match(s, kNull)) return "null";
  if (std::regex_match(s, kBool)) return "bool";
  if (std::regex_match(s, kInt)) return "int";
  if (std::regex_match(s, kFloat)) return "float";
  return "str";
}

void Describe(const YAML::Node& node, std::string& out) {
  switch (node.Type()) {
    case YAML::NodeType::Undefined:
    case YAML::NodeType::Null:
      out += "null";
      return;
    case YAML::NodeType::Scalar: {
      const std::string& tag = node.Tag();
      const std::string kind = tag == "?" ? PlainKind(node.Scalar()) : tag == "!" ? "str" : tag;
      out += kind + "<" + node.Scalar() + ">";
      return;
    }
    case YAML::NodeType::Sequence:
      out += "[";
      for (const YAML::Node& item : node) {
        Describe(item, out);
        out += ", ";
      }
      out += "]";
      return;
    case YAML::NodeType::Map:
      out += "{";
      for (const auto& entry : node) {
        Describe(entry.first, out);
        out += ": ";
        Describe(entry.second, out);
        out += ", ";
      }
      out += "}";
      return;
  }
}

// The data of every document, or the parser's complaint.
std::string DataOf(const std::string& text) {
  try {
    std::string out;
    for (const YAML::Node& doc : YAML::LoadAll(text)) {
      Describe(doc, out);
      out += "\n";
    }
    return out;
  } catch (const YAML::Exception& e) {
    return std::string("parse error: ") + e.what();
  }
}

std::string Generated(TYAMLFile& file) {
  file.Generate();
  return file.Lines().TerminatedByCrLf();
}

struct Fixture {
  const char* name;
  std::string text;
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const Fixture& c, std::ostream* os) { *os << c.name; }

class RoundTripData : public ::testing::TestWithParam<Fixture> {};

TEST_P(RoundTripData, SameDataAndIdempotent) {
  const std::string& input = GetParam().text;
  const std::string original = DataOf(input);
  ASSERT_EQ(original.find("parse error"), std::string::npos) << "fixture is not YAML: " << original;
  auto file = Load(input);
  const std::string first = Generated(*file);
  EXPECT_EQ(DataOf(first), original) << first;
  auto again = Load(first);
  EXPECT_EQ(Generated(*again), first);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoundTripData,
    ::testing::Values(
        // 1. comments and blank lines
        Fixture{"comments", Text({"# head", "a: 1 # tail", "", "b:", "  # inner", "  c: \"x\"  # q", "", "  d: 2", "# end"})},
        Fixture{"comments_unit4", Text({"a:", "    # about b", "    b:", "        c: 1 # one", "", "    d: 2"})},
        Fixture{"comment_only_key", Text({"a: # nothing here", "  b: 1"})},
        // 2. block scalars
        Fixture{"literal", Text({"a:", "  text: |", "    one", "      two", "", "    three", "  b: 1"})},
        Fixture{"literal_strip", Text({"text: |-", "  one", "  two", "next: 1"})},
        Fixture{"folded_keep", Text({"text: >+", "  one", "  two", "", "", "next: 1"})},
        Fixture{"indent_indicator", Text({"a:", "    text: |2", "        indented first", "      base", "    b: 1"})},
        Fixture{"block_unit4", Text({"a:", "    text: |", "        one", "", "          two", "    b: 1"})},
        Fixture{"block_in_item", Text({"s:", "- name: a", "  text: |", "    x", "    y", "- name: b"})},
        Fixture{"block_at_end", Text({"a:", "  text: >", "    para one", "", "    para two"})},
        // 3. list items keep their text
        Fixture{"quoted_items", Text({"v:", "- \"3.10\"", "- \"*\"", "- echo \"b:\"", "- a,b", "- 'x y'", "- plain"})},
        Fixture{"items_unit4", Text({"a:", "    v:", "        - \"3.10\"", "        - 1.0", "    b: 2"})},
        Fixture{"empty_inline", Text({"a: []", "b: [x, \"y,z\"]", "c: [\"v[0-9]*\", [1, 2]]", "d: 1"})},
        Fixture{"item_comments", Text({"l:", "- a # first", "# between", "- b", "n: 1"})},
        // 4. no item lost or merged
        Fixture{"anchor_item", Text({"s:", "- &q", "  k: 1", "  m: 2", "- k: 3", "t: *q"})},
        Fixture{"anchor_item_then_comment", Text({"s:", "  - &q", "    # about k", "    k: 1", "  - k: 2"})},
        Fixture{"anchor_after_key", Text({"base: &b", "  k: 1", "other:", "  <<: *b", "  m: 2"})},
        Fixture{"comment_in_sequence", Text({"a:", "# c", "- k: 1", "  m: 2", "    # deep", "- k: 3"})},
        Fixture{"mixed_mapping_first", Text({"a:", "- x: 1", "- b", "- x: 2", "  y: 3"})},
        Fixture{"mixed_scalar_first", Text({"a:", "  - s", "  - x: 1", "    y: 2", "  - x: 3"})},
        Fixture{"quoted_colon_item", Text({"a:", "- \"a: b\"", "- c"})},
        Fixture{"nested_sequences", Text({"a:", "  s:", "  - name: a", "    opts:", "    - k: 1", "    - k: 2", "    tail: t", "  - name: b"})},
        // 5. keys and values
        Fixture{"hash_in_value", Text({"url: http://h/x#frag", "c: a#b # real", "q: \"x # y\" # z"})},
        Fixture{"quoted_key", Text({"\"k:1\": v", "'a b': 2", "plain: 3"})},
        Fixture{"document_markers", Text({"---", "host: 1", "---", "port: 2", "..."})},
        Fixture{"marker_after_value", Text({"host: 1", "---"})},
        Fixture{"duplicate_siblings_differ", Text({"a:", "  x: 1", "  y: 2", "b:", "  x: 3"})},
        Fixture{"url_item", Text({"l:", "  - http://a:80/x", "  - b"})},
        Fixture{"item_keys_left_of_next_item", Text({"s:", "-", " i: 1", "- e: 2"})},
        Fixture{"indicator_under_moved_key", Text({"a:", "   t: >1", "     u: 0", "   b: 1"})},
        Fixture{"indented_document", Text({"  a: 1", "  l:", "  - x", "  b: 2"})},
        Fixture{"tab_before_flow_list", Text({"d:\t[y, z]", "e: 1"})},
        Fixture{"item_text_on_next_line", Text({"a:", " b:", " -", "  x", " -", "  y", "   z", " c: 1"})},
        Fixture{"keys_holding_colons", Text({"v:", "  a: 1", "v:m: 2", "b:", "  c: 1", "  b:a: 4", "b:c: 3"})},
        // 6. outside the layouts: nothing dropped
        Fixture{"root_sequence", Text({"- a: 1", "  b: 2", "- a: 3", "  b: 4"})},
        Fixture{"multi_line_flow", Text({"a:", "  l: [1,", "    2, 3]", "  b: 1"})},
        Fixture{"multi_line_plain", Text({"a:", "  t: one", "    two", "  b: 1"})},
        Fixture{"second_document", Text({"a: 1", "---", "b: 2"})}),
    [](const ::testing::TestParamInfo<Fixture>& p) { return std::string(p.param.name); });

// Where the lines go, not only what they mean.
TEST(RoundTripText, CommentsComeBackAtTheirPlace) {
  auto file = Load(Text({"# head", "a: 1 # tail", "", "b:", "  # inner", "  c: 2", "# end"}));
  EXPECT_EQ(Generated(*file), "---\r\n# head\r\na: 1 # tail\r\n\r\nb: \r\n  # inner\r\n  c: 2\r\n# end\r\n...\r\n");
}

// The list value has no room for a comment: such a list keeps its items as lines.
TEST(RoundTripText, ItemCommentsOfAScalarListComeBack) {
  auto file = Load(Text({"top:", "  k:", "    - a # first", "    - b", "  z: 2"}));
  EXPECT_EQ(Generated(*file), "---\r\ntop: \r\n  k: \r\n  - a # first\r\n  - b\r\n  z: 2\r\n...\r\n");
}

TEST(RoundTripText, BlockIsIndentedAnewAsAWhole) {
  auto file = Load(Text({"a:", "    text: |-", "        one", "", "          two", "    b: 1"}));
  EXPECT_EQ(Generated(*file), "---\r\na: \r\n  text: |-\r\n    one\r\n\r\n      two\r\n  b: 1\r\n...\r\n");
}

TEST(RoundTripText, FileOfCommentsLoadsAgain) {
  auto file = Load(Text({"# one", "", "# two"}));
  const std::string text = Generated(*file);
  EXPECT_EQ(text, "---\r\n# one\r\n\r\n# two\r\n...\r\n");
  TYAMLFile again;
  EXPECT_EQ(again.LoadFromText(text, "x.yaml"), 0);
}

TEST(RoundTripText, LinesOutsideTheLayoutsAreKeptAndListed) {
  auto file = Load(Text({"- a: 1", "  b: 2", "- a: 3", "  b: 4"}));
  EXPECT_EQ(Generated(*file), "---\r\n- a: 1\r\n  b: 2\r\n- a: 3\r\n  b: 4\r\n...\r\n");
  EXPECT_EQ(file->KeptLines(), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

// Text that is not YAML, or not of the layouts the model reads, still reads
// back to the same bytes once written, and loses no line.
TEST(RoundTripText, WriterOutputReadsBackTheSame) {
  const std::string cases[] = {
      " n:\n-\n",                           // an indented key with a dash line left of it
      "s: [&y]\n",                          // a flow item that a dash line cannot carry
      "d: [y]\n\n-\n",                      // a dash line after a flow list
      "e:\n -\n- :\n",                      // items at two columns
      "8:\n   p:\n  -\n",                    // an item left of its key, right of the key's new column
      "  d\n ---\n",                        // an indented "---" is no marker
      ":#:\n \x01:\n",                      // a key that would look like a comment's entry
      std::string("b: \0#\n- \n", 8),     // a value that starts with a control character
      "ntp:\n  - a\n .8.b\ntags: 1\n",       // a line between the key's column and its items'
      "sys:\n t:\t>1`x\n  u: 0\n",          // a block header with an indentation indicator
      "s:\n  -\n s: [y]\n  -\n",              // a flow list before the next item of its sequence
      "e:\n -\n a: [y]\n -\n",
      "a:\n - 1\n c:\n#\n  c:\n",               // a key at a kept item's column
  };
  for (const std::string& input : cases) {
    auto file = Load(input);
    const std::string first = Generated(*file);
    auto again = Load(first);
    EXPECT_EQ(Generated(*again), first) << "input:\n" << input;
  }
}

TEST(RoundTripText, KeysThatLookLikePathsAreAllWritten) {
  auto file = Load(Text({"p:", " #:", "p: 1", "x:#y: 2"}));
  EXPECT_EQ(Generated(*file), "---\r\np: \r\n  #:\r\np: 1\r\nx:#y: 2\r\n...\r\n");
}

// Items edited through the model get the quotes they need.
TEST(RoundTripText, EditedItemsAreQuotedWhenTheyNeedIt) {
  auto file = Load(Text({"a:", "  l:", "  - x"}));
  ASSERT_EQ(file->EditNode("a:l", std::string("\"k: v\",plain,\"#c\",3.10"), std::nullopt), 0);
  const std::string text = Generated(*file);
  EXPECT_EQ(DataOf(text), DataOf("a:\n  l: [\"k: v\", plain, \"#c\", 3.10]\n")) << text;
}

}  // namespace
}  // namespace zkv
