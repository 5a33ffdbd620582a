// The writer: layout of Generate, and files that survive being written and read again.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace zkv {
namespace {

using test::Describe;
using test::Load;
using test::Text;
using test::WithoutIds;

std::string Generated(TYAMLFile& file) {
  file.Generate();
  return file.GetText();
}

// Expected output lines joined as Generate's GetText gives them.
std::string Crlf(std::initializer_list<const char*> lines) {
  std::string s;
  bool first = true;
  for (const char* l : lines) {
    if (!first) s += "\r\n";
    s += l;
    first = false;
  }
  return s;
}

struct LayoutCase {
  const char* name;
  std::string input;
  std::string output;
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class WriterLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WriterLayoutTest, GeneratesTheExpectedLines) {
  auto file = Load(GetParam().input);
  EXPECT_EQ(Generated(*file), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Writer, WriterLayoutTest,
    ::testing::Values(
        LayoutCase{"only_a_comment", Text({"# only a comment"}), Crlf({"---", "# only a comment", "..."})},
        LayoutCase{"mapping", Text({"a:", "  b: 1"}), Crlf({"---", "a: ", "  b: 1", "..."})},
        LayoutCase{"comments_kept", Text({"# head", "a: 1 # tail", "  # inner", "  b: \"x\""}),
                   Crlf({"---", "# head", "a: 1 # tail", "  # inner", "  b: \"x\"", "..."})},
        LayoutCase{"list", Text({"a:", "  ports: [80, 443]"}), Crlf({"---", "a: ", "  ports:", "  - 80", "  - 443", "..."})},
        LayoutCase{"block", Text({"a:", "  text: |", "    one", "      two"}),
                   Crlf({"---", "a: ", "  text: |", "    one", "      two", "..."})},
        LayoutCase{"collection", Text({"s:", "  - name: a", "    port: 1", "  - name: b", "    port: 2", "x: 1"}),
                   Crlf({"---", "s: ", "- name: a", "  port: 1", "- name: b", "  port: 2", "x: 1", "..."})},
        // A key after the items gets no dash: it is not a new item.
        LayoutCase{"after_collection", Text({"c:", "  s:", "  - name: a", "  x: 2"}),
                   Crlf({"---", "c: ", "  s: ", "  - name: a", "  x: 2", "..."})},
        // Items whose first lines are equal are still two items.
        LayoutCase{"equal_items", Text({"s:", "- on: 1", "- on: 1"}), Crlf({"---", "s: ", "- on: 1", "- on: 1", "..."})},
        LayoutCase{"list_in_item", Text({"s:", "- ports:", "  - 1", "  - 2", "  name: a"}),
                   Crlf({"---", "s: ", "- ports:", "  - 1", "  - 2", "  name: a", "..."})}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

TEST(Writer, QuotedRawValueIsWrittenNotValue) {
  auto file = Load(Text({"a:", "  b: 1"}));
  TCatYAMLNestedObject* b = file->FindNode("a:b");
  b->Value = "ignored";
  b->RawValue = "\"quoted\"";
  EXPECT_EQ(Generated(*file), Crlf({"---", "a: ", "  b: \"quoted\"", "..."}));
}

// Files in every layout we read: written, read back and written again, they
// give the same tree and the same text.
class RoundTripTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTripTest, WriteReadWriteIsStable) {
  auto first = Load(GetParam());
  const auto tree = WithoutIds(Describe(*first));
  const std::string text1 = Generated(*first);
  auto second = Load(text1);
  EXPECT_EQ(WithoutIds(Describe(*second)), tree) << text1;
  const std::string text2 = Generated(*second);
  EXPECT_EQ(WithoutIds(text2), WithoutIds(text1));
  // Every key of the input is written: as many listed nodes as named nodes.
  std::size_t written = 0;
  for (const TText& p : second->PathList()) written += second->FindNode(p.view()) != nullptr;
  EXPECT_EQ(written, tree.size()) << text1;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RoundTripTest,
    ::testing::Values(
        Text({"a:", "  b: 1", "  c:", "    d: \"x y\"", "e: 2"}),
        Text({"a:", "    b: 1", "    c:", "        d: 2", "    e: 3"}),  // unit 4
        Text({"list:", "- 1", "- 2", "other: x"}),                        // top-level list, dash at the key column
        Text({"list:", "  - 1", "  - 2", "other: x"}),                    // top-level list, one unit deeper
        Text({"a:", "  list:", "  - 1", "  - 2", "  b: 3"}),
        Text({"a:", "    list:", "        - 1", "        - 2", "    b: 3"}),
        Text({"servers:", "- name: a", "  port: 1", "- name: b", "  port: 2"}),
        Text({"servers:", "  - name: a", "    port: 1", "  - name: b", "    port: 2"}),
        Text({"servers:", "    - name: a", "      port: 1", "    - name: b", "      port: 2"}),
        Text({"net:", "  srv:", "  - name: a", "    port: 1", "  - name: b", "  x: 1"}),
        Text({"net:", "    srv:", "        - name: a", "          port: 1", "        - name: b", "    x: 1"}),
        Text({"servers:", "- name: a", "  aliases:", "  - x", "  - y", "  opts:", "  - k: 1", "    j: 2", "  - k: 3", "  tail: t",
              "- name: b"}),
        Text({"a:", "  text: |", "    one", "      two", "  b: 1", "top: >", "  x", "c: 2"}),
        Text({"s:", "- on: 1", "- on: 1", "- on: 1"})));

}  // namespace
}  // namespace zkv
