// Values an editor puts into the model: whatever the user typed must come
// back from the written file, as a standard YAML parser reads it.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <string>
#include <vector>

#include "model/delimited_text.h"
#include "model/yaml_writer.h"
#include "model_test_util.h"

namespace zkv {
namespace {

using test::Load;

// Generate comes first because it rebuilds the text from the tree; the edit was made on the tree.
std::string Written(TYAMLFile& file) {
  file.Generate();
  return file.GetText();
}

TEST(EditedValues, AScalarReadsBackAsTyped) {
  const char* const values[] = {"plain", "Rack #2", "a: b", "- x", "#tag", "x:", " lead", "say \"hi\"",
                                "back\\slash", "[1, 2]x", "a,b", "мир 1", ""};
  // Each value would break or change meaning if put bare after "k: " or sits close to one that
  // would: "Rack #2" would lose its end as a comment, "a: b" would read as a nested key.
  for (const char* value : values) {
    auto file = Load("k: old\nnext: 1\n");
    // EditNode takes the value as it is to stand in the file, so ScalarAsWritten has to add any
    // quotes beforehand.
    ASSERT_EQ(file->EditNode("k", ScalarAsWritten(value), std::nullopt), 0);
    const std::string text = Written(*file);
    const YAML::Node doc = YAML::Load(text);
    EXPECT_EQ(doc["k"].as<std::string>(""), value) << text;
    // The key after the edited one shows that the value did not swallow or break the line below
    // it.
    EXPECT_EQ(doc["next"].as<std::string>(), "1") << text;
  }
}

TEST(EditedValues, ArrayItemsReadBackAsTyped) {
  const std::vector<std::vector<std::string>> cases = {
      {"a", "b c", "d"}, {"x #y", "1,2"}, {"- z", "q: r"}, {"one"}};
  for (const auto& items : cases) {
    auto file = Load("k: [old]\nnext: 1\n");
    const std::string typed = JoinDelimited(items);
    ASSERT_EQ(file->EditNode("k", ArrayRawValue(typed), std::nullopt), 0);
    // The model must show the same text the user typed, before the file is even written.
    EXPECT_EQ(ArrayItemsText(file->FindNode("k")->RawValue.view()), typed);
    const std::string text = Written(*file);
    EXPECT_EQ(YAML::Load(text)["k"].as<std::vector<std::string>>(), items) << text;
  }
}

TEST(EditedValues, ArraysAsReadAreShownAsTheirItems) {
  struct Case {
    const char* yaml;
    const char* shown;
  };
  // Single quotes stay part of the item as read. The item 'b, c' also holds a comma and a blank,
  // so the join wraps it in double quotes around the single ones.
  const Case cases[] = {
      {"k: [a, \"b c\", d]\n", "a,\"b c\",d"},
      {"k:\n- a\n- 'b, c'\n", "a,\"'b, c'\""},
      {"k: []\n", ""},
  };
  for (const Case& c : cases) {
    auto file = Load(c.yaml);
    const TCatYAMLNestedObject* k = file->FindNode("k");
    ASSERT_NE(k, nullptr) << c.yaml;
    EXPECT_EQ(ArrayItemsText(k->RawValue.view()), c.shown) << c.yaml;
  }
}

}  // namespace
}  // namespace zkv
