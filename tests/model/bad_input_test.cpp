// Hostile input: loading never crashes or hangs, and what can be kept is kept.
#include <gtest/gtest.h>

#include <random>

#include "model_test_util.h"

namespace zkv {
namespace {

using test::Load;

TEST(BadInput, VeryDeepIndentationIsBounded) {
  // Every line one blank deeper than the one before (5,000 levels, 12 MB):
  // placement stops at the depth limit, so paths stay short and the tree is
  // freed without deep recursion.
  std::string text;
  for (std::size_t i = 0; i < 5000; ++i) {
    text.append(i, ' ');
    text.append("k" + std::to_string(i) + ":\n");
  }
  auto file = Load(text);
  ASSERT_EQ(file->Roots().size(), 1u);
  ASSERT_EQ(file->PathList().size(), 5000u);
  std::size_t longest = 0;
  for (const TText& p : file->PathList()) longest = std::max(longest, p.size());
  EXPECT_LT(longest, TYAMLReader::kMaxDepth * 7);
  EXPECT_NE(file->FindNode(file->PathList().back().view()), nullptr);
  EXPECT_EQ(file->Generate(), 5002);
}

TEST(BadInput, DeepTreeBuiltByHandIsDestroyedIteratively) {
  auto root = std::make_unique<TCatYAMLNestedObject>();
  TCatYAMLNestedObject* at = root.get();
  for (int i = 0; i < 200000; ++i) {
    at = at->Children.Append(std::make_unique<TCatYAMLNestedObject>());
  }
  root.reset();  // would overflow the stack if destruction recursed
  SUCCEED();
}

TEST(BadInput, OddBytesAreKeptAsTheyAre) {
  struct Case {
    const char* name;
    std::string text;
    const char* path;
    std::string value;
  };
  const std::string nul("a:\n  b: x\0y\n", 12);
  for (const Case& c : {Case{"nul", nul, "a:b", std::string("x\0y", 3)},
                        Case{"lone_cr", "a:\r  b: 1\r  c: 2", "a:c", "2"},
                        Case{"invalid_utf8", "a:\n  b: \xFF\xFE\xC3\n", "a:b", "\xFF\xFE\xC3"},
                        Case{"tab_is_not_indentation", "a:\n\tb: 1\n", "\tb", "1"}}) {
    auto file = Load(c.text);
    EXPECT_EQ(file->GetValue(c.path), c.value) << c.name;
  }
}

TEST(BadInput, OneHugeLine) {
  std::string text = "key: ";
  text.append(10u << 20, 'v');
  auto file = Load(text);
  EXPECT_EQ(file->GetValue("key").size(), 10u << 20);
  file->Generate();
  EXPECT_EQ(file->Lines().size(), 3u);
}

TEST(BadInput, RandomBytesNeverCrash) {
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string alphabet = " -:#|>[]\"'\n\r\tab01";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int length = 1 + round * 7;
    for (int i = 0; i < length; ++i) {
      text.push_back(round % 2 ? static_cast<char>(byte(gen)) : alphabet[pick(gen)]);
    }
    auto file = Load(text);
    file->Generate();
    auto again = Load(file->GetText());
    EXPECT_GE(again->Generate(), 2);
  }
}

TEST(BadInput, UnclosedThingsAtTheEnd) {
  for (const char* text : {"a: |", "a:\n  - ", "a:\n  - x: 1\n  -", "a: [1, 2", "a: \"open", "- x", "-", ":", "  :", "a:\n  b: >\n"}) {
    auto file = Load(text);
    file->Generate();
    SUCCEED() << text;
  }
  auto file = Load("a: [1, 2");
  EXPECT_FALSE(file->FindNode("a")->IsArray);  // no closing bracket: a plain value
  EXPECT_EQ(file->GetValue("a"), "[1, 2");
}

}  // namespace
}  // namespace zkv
