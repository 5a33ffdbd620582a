// Hostile rules for the validator: huge child lists, templates made of "$"
// signs, scripts that never end. Each must give a result, quickly.
#include <gtest/gtest.h>

#include <chrono>

#include "model/yaml_reader.h"
#include "validation/config_validator.h"
#include "validation/script_host.h"
#include "validator_fixture.h"

namespace zkv {
namespace {

using test::EchoTemplates;
using test::LoadWithValidator;
using Errors = std::vector<std::string>;

TEST(ValidatorBadInput, TenThousandChildEntriesAndChildren) {
  constexpr int kItems = 10000;
  std::string list;
  std::string required;
  std::string children;
  for (int i = 0; i < kItems; ++i) {
    list += (i ? "," : "") + std::string("p") + std::to_string(i);
    if (i % 2 == 0) required += "    p" + std::to_string(i) + ":\n      cat_required: true\n";
    if (i != 4) children += "  p" + std::to_string(i) + ": 1\n";
  }
  children += "  extra: 1\n";
  const auto start = std::chrono::steady_clock::now();
  test::Loaded l = LoadWithValidator("network.yaml:\n  net:\n    cat_parameters: " + list + "\n" + required +
                                         EchoTemplates({1, 22}),
                                     "net:\n" + children);
  ASSERT_EQ(l.validator->Values()[1].RequiredParams.size(), static_cast<std::size_t>(kItems / 2));
  ASSERT_EQ(l.validator->Values()[1].OptionalParams.size(), static_cast<std::size_t>(kItems / 2));
  EXPECT_EQ(l.Validate("net"), (Errors{"E1 p4|net|||-1||", "E22 extra|net|||-1||"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Lines deeper than the reader's cap are placed at the cap, where other
// nodes' rules apply: such a node must fail as not described, whatever its
// value, while a node at the cap is still checked by its rules.
TEST(ValidatorBadInput, NodesBeyondTheDepthCapAreNotDescribed) {
  const std::size_t cap = TYAMLReader::kMaxDepth;
  // A top-level v lets the deep v's pass rule resolution by their last segment.
  std::string config = "v: 1\n";
  std::string path;
  for (std::size_t level = 0; level + 1 < cap; ++level) {
    config += std::string(level, ' ') + "k" + std::to_string(level) + ":\n";
    path += (level ? ":k" : "k") + std::to_string(level);
  }
  config += std::string(cap - 1, ' ') + "v: abc\n";   // at the cap
  config += std::string(cap - 1, ' ') + "w:\n";
  config += std::string(cap + 5, ' ') + "v: 7\n";     // beyond it
  test::Loaded l = LoadWithValidator("network.yaml:\n  k0:\n    cat_type: var\n  v:\n    cat_type: int\n" +
                                         EchoTemplates({3, 23}),
                                     config);
  // The long common path is shown as P.
  const auto validate = [&](const std::string& tail) {
    Errors errors = l.Validate(path + tail);
    for (std::string& e : errors) {
      if (const std::size_t at = e.find(path); at != std::string::npos) e.replace(at, path.size(), "P");
    }
    return errors;
  };
  EXPECT_EQ(validate(":v"), (Errors{"E3 |P:v|abc||-1||"}));
  ASSERT_NE(l.file->FindNode(path + ":w:v"), nullptr);
  EXPECT_EQ(validate(":w:v"), (Errors{"E23 |P:w:v|7||-1||"}));
}

TEST(ValidatorBadInput, TemplatesOfDollarSigns) {
  const char* templates[] = {"$", "$$$$", "$$PARAMPATH$", "$PARAMVALARR$PARAMVAL$PARAMVALARR", "$ERRSTR$ERRSTR$"};
  const char* expected[] = {"$", "$$$$", "$net$", "1", "$"};
  for (std::size_t i = 0; i < std::size(templates); ++i) {
    test::Loaded l = LoadWithValidator(
        std::string("configurator:\n  validatorerr:\n    e:\n      code: 23\n      text: ") + templates[i] + "\n",
        "net: 1\n");
    l.validator->AddError(23, "", "", "net", "1", "", -1, "", "", -1);
    EXPECT_EQ(l.validator->Errors(), (Errors{expected[i]})) << templates[i];
  }
}

TEST(ValidatorBadInput, CheckScriptThatNeverEnds) {
  test::Loaded l = LoadWithValidator(
      "network.yaml:\n  net:\n    cat_oncheck: $SCRIPT(loop)\nconfigurator:\n  scripts:\n"
      "    loop: begin while true do ; end.\n" +
          EchoTemplates({-1}).substr(std::string("configurator:\n").size()),
      "net: 1\n");
  EXPECT_EQ(l.Validate("net"), (Errors{"E-1 |net|1||-1||"}));
}

TEST(ValidatorBadInput, MacroPatternsThatCannotBeCut) {
  // Child list entries whose macros never close: they match nothing and are
  // reported as missing; the children as unknown.
  test::Loaded l = LoadWithValidator(
      "network.yaml:\n  net:\n    cat_parameters: a$INT(1..,b$SCRIPT(x\n    a$INT(1..:\n      cat_required: true\n" +
          EchoTemplates({1, 22}),
      "net:\n  a1: 1\n  bx: 1\n");
  EXPECT_EQ(l.Validate("net"), (Errors{"E1 a$INT(1..|net|||-1||", "E22 a1,bx|net|||-1||"}));
}

}  // namespace
}  // namespace zkv
