// Rule resolution: the re-check of macro values in a node's name, "$SCRIPT"
// keys, literal rule paths, and child names matched against patterns.
#include <gtest/gtest.h>

#include "validation/config_validator.h"
#include "validator_fixture.h"

namespace zkv {
namespace {

using test::EchoTemplates;
using test::Lines;
using test::LoadWithValidator;
using Errors = std::vector<std::string>;

// The text begins with "configurator:\n". Rule sets that open their own configurator section to
// hold scripts cut those characters off and append the rest, so the header stands once and the
// templates land in the same section.
const std::string kTemplates = EchoTemplates({23, 27, 28, 29, 40, -1});

// One macro key and one literal key at the top level. The only nested rule is eth0:ip, so
// eth0:speed and anything below another node have no rule to resolve to.
const std::string kPortRules = Lines({"network.yaml:", "  port$INT(1..10):", "    cat_type: int", "  eth0:",
                                      "    cat_parameters: ip", "    ip:", "      cat_type: ip",
                                      "      cat_required: true"}) +
                               kTemplates;

// What one CheckPathMacros call yields: its return value, the rule path it wrote through its
// reference parameter, and the validator's error lines.
struct CheckResult {
  std::int32_t result;
  std::string rulePath;
  Errors errors;
};

// The errors are read after the call, since the call is what raises them. The path should name a
// node of the loaded file.
CheckResult Check(test::Loaded& l, const std::string& path) {
  CheckResult r;
  r.result = l.validator->CheckPathMacros(path, *l.file, r.rulePath);
  r.errors = l.validator->Errors();
  return r;
}

// Each name carries its number after "port", and the range 1..10 includes both ends. port5
// resolves to the macro key itself as rule path, not to its own name. port0 fails with one E27
// line that ends in the two bounds, 1 and 10.
TEST(CheckPathMacros, TopLevelIntMacros) {
  test::Loaded l = LoadWithValidator(kPortRules, "port5: 1\nport07: 1\nport0: 1\n");
  CheckResult r = Check(l, "port5");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.rulePath, "port$INT(1..10)");
  EXPECT_TRUE(r.errors.empty());
  // 07 is checked as 7 and stays 07.
  r = Check(l, "port07");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(l.file->FindNode("port07")->Rule().Macros[0].MacroValue, "07");
  // 0 is checked as 0: below the range.
  r = Check(l, "port0");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.errors, (Errors{"E27 |port0|||-1|1|10"}));
}

// The check works from the value stored in the node's macro record, not from the node's name. A
// number out of range gives E27 with the bounds, while text that is no number, including empty
// text, gives E28 with the bounds left blank.
TEST(CheckPathMacros, RecordedValuesAreRechecked) {
  struct Case {
    const char* value;  // put into the node's macro record
    std::int32_t result;
    Errors errors;
  };
  const Case cases[] = {
      {"5", 0, {}},
      {"11", 1, {"E27 |port5|||-1|1|10"}},
      {"x", 1, {"E28 |port5|||-1||"}},
      {"", 1, {"E28 |port5|||-1||"}},
      {"05", 0, {}},  // checked as 5
      {"00", 1, {"E27 |port5|||-1|1|10"}},  // checked as 0
  };
  for (const Case& c : cases) {
    // A fresh load for each case keeps an edited record from reaching the next one.
    test::Loaded l = LoadWithValidator(kPortRules, "port5: 1\n");
    // Overwriting the record after loading makes it disagree with the name: port5 now holds 11,
    // say, and the error still names port5.
    l.file->FindNode("port5")->EditRule().Macros[0].MacroValue = c.value;
    const CheckResult r = Check(l, "port5");
    EXPECT_EQ(r.result, c.result) << c.value;
    EXPECT_EQ(r.errors, c.errors) << c.value;
    // The check must not normalise what it reads: "05" passes as 5 but is still "05" afterwards.
    EXPECT_EQ(l.file->FindNode("port5")->Rule().Macros[0].MacroValue, c.value);
  }
}

// The result is the number of macros less the number counted valid. With int then pm, int makes 1
// and pm sets the count to 2, so 2 - 2 = 0. With pm first the count is already 2 when int adds
// one, so 2 - 3 = -1. Callers can therefore see a negative result without a failure.
TEST(CheckPathMacros, OtherKindsCountTheWholeListValid) {
  test::Loaded l = LoadWithValidator(kPortRules, "port5: 1\n");
  // A reference into the node's own record, so the edits below add up from one Check to the next.
  auto& macros = l.file->FindNode("port5")->EditRule().Macros;
  TCatMacro pm;
  pm.Kind = "pm";
  // int passes, then pm: everything valid.
  macros.push_back(pm);
  EXPECT_EQ(Check(l, "port5").result, 0);
  // pm first, then an int that passes: valid overshoots m, the result goes negative.
  macros.insert(macros.begin(), pm);
  // After the insert the list is pm, int, pm. Dropping the last leaves pm, int, the same two
  // macros in the other order.
  macros.pop_back();
  EXPECT_EQ(Check(l, "port5").result, -1);
}

// Without macros the rule path comes back equal to the node path, even on failure. A nested path
// needs a literal rule of its own: ip has one under eth0 but none under lan, so lan:ip raises E29.
// A top-level name passes even without a rule, as lan does.
TEST(CheckPathMacros, LiteralRulePaths) {
  struct Case {
    const char* path;
    std::int32_t result;
    Errors errors;
  };
  const Case cases[] = {
      {"eth0", 0, {}},
      {"eth0:ip", 0, {}},  // nested, literal rules exist
      {"eth0:speed", 1, {"E29 |eth0:speed|||-1||"}},
      {"lan:ip", 1, {"E29 |lan:ip|||-1||"}},
      {"lan", 0, {}},  // top-level: no macro records to fail
  };
  for (const Case& c : cases) {
    test::Loaded l = LoadWithValidator(kPortRules, "eth0:\n  ip: 10.0.0.1\n  speed: 10\nlan:\n  ip: 1\n");
    const CheckResult r = Check(l, c.path);
    EXPECT_EQ(r.rulePath, c.path);
    EXPECT_EQ(r.result, c.result) << c.path;
    EXPECT_EQ(r.errors, c.errors) << c.path;
  }
}

// Interface names accepted by a script: "if" followed by the name part.
const std::string kScriptRules = Lines({"network.yaml:", "  if$SCRIPT(ifname):", "    cat_type: var",
                                        "configurator:", "  scripts:",
                                        "    ifname: begin if CatGetCheckingValue <> 'eth0' then "
                                        "CatReturnErrorCode(40); end."}) +
                                 kTemplates.substr(std::string("configurator:\n").size());

TEST(CheckPathMacros, ScriptMacroOfTheNodesOwnName) {
  test::Loaded l = LoadWithValidator(kScriptRules, "ifeth0: 1\nifwlan: 1\n");
  ASSERT_EQ(l.file->FindNode("ifeth0")->RuleName, "if$SCRIPT(ifname)");
  CheckResult r = Check(l, "ifeth0");
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(r.errors.empty());
  // ifwlan is bound to the script rule although the script refuses "wlan", so the E40 below comes
  // from the re-check and not from a missing rule.
  ASSERT_EQ(l.file->FindNode("ifwlan")->RuleName, "if$SCRIPT(ifname)");
  r = Check(l, "ifwlan");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.errors, (Errors{"E40 |ifwlan|||-1||"}));
}

TEST(MatchParamPattern, NamesAgainstPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    std::int32_t result;
  };
  // 0 is a match, 1 a mismatch and -1 a malformed pattern. Both ends of a range belong to it, so
  // 4094 passes and 5000 fails. In $INT(5..x) the minimum stays 5 while the maximum is 0: 5 is
  // above the one and 0 below the other.
  const Case cases[] = {
      {"vlan$INT(1..4094)", "vlan12", 0},
      {"vlan$INT(1..4094)", "vlan4094", 0},
      {"vlan$INT(1..4094)", "vlan0", 1},
      {"vlan$INT(1..4094)", "vlan5000", 1},
      {"vlan$INT(1..4094)", "vlanX", 1},
      {"vlan$INT(1..4094)", "other12", 1},
      {"vlan$INT(1..4094)", "xvlan12", 0},  // the prefix is taken wherever it stands
      {"vlan$INT(1..4094)", "vlan007", 0},
      {"vlan$INT(1..4094;VLAN)", "vlan7", 0},
      {"$INT", "42", 0},
      {"$INT", "4a2", 1},
      {"$INT", "", 1},
      {"$INT(5..x)", "5", 1},  // maximum 0: nothing passes
      {"$INT(5..x)", "0", 1},
      {"p$INT<1..3>", "p2", 0},
      // Malformed: no closing bracket, or one too early to close the macro.
      {"vlan$INT(1..4094", "vlan12", -1},
      {")$INT(1..4", "1", -1},
      {"if$SCRIPT(name", "ifx", -1},
      {"a)$SCRIPT(x)", "ax", -1},
  };
  // The rules hold only the templates, because the pattern is passed in directly and needs no rule
  // key behind it.
  test::Loaded l = LoadWithValidator(kTemplates, "net:\n  a: 1\n");
  for (const Case& c : cases) {
    EXPECT_EQ(l.validator->MatchParamPattern(c.name, c.pattern, *l.file, "net"), c.result)
        << c.pattern << " / " << c.name;
  }
  // Neither a mismatched number nor a malformed pattern raises an error. The return value alone
  // reports them.
  EXPECT_TRUE(l.validator->Errors().empty());
}

// The script sets 40 unless the current path is ifeth0 and 41 unless the checking value is empty.
// A result of 0 thus shows that it ran for the parent node, not for the child xa.
TEST(MatchParamPattern, ScriptMacrosSeeTheNodeBeingValidated) {
  const std::string rules = Lines({"network.yaml:", "  ifeth0:", "    cat_parameters: x$SCRIPT(ifname)",
                                   "configurator:", "  scripts:",
                                   "    ifname: begin if CatGetCurrentPath <> 'ifeth0' then CatReturnErrorCode(40); "
                                   "if CatGetCheckingValue <> '' then CatReturnErrorCode(41); end.",
                                   "    missing_is_fine: \" \""}) +
                            kTemplates.substr(std::string("configurator:\n").size());
  test::Loaded l = LoadWithValidator(rules, "ifeth0:\n  xa: 1\n");
  // The node's rule key is literal, so the checking value is its name
  // without all of the key's characters: empty.
  EXPECT_EQ(l.validator->MatchParamPattern("xa", "x$SCRIPT(ifname)", *l.file, "ifeth0"), 0);
  EXPECT_EQ(l.validator->MatchParamPattern("xa", "x$SCRIPT(missing_is_fine)", *l.file, "ifeth0"), 0);
  // A script name with no entry under scripts counts as a match, and so does a blank script.
  EXPECT_EQ(l.validator->MatchParamPattern("xa", "x$SCRIPT(not_there)", *l.file, "ifeth0"), 0);
  // A path without a node also gives 0 and no error.
  EXPECT_EQ(l.validator->MatchParamPattern("xa", "x$SCRIPT(ifname)", *l.file, "nothing"), 0);
  EXPECT_TRUE(l.validator->Errors().empty());
}

// Unlike a failed $INT, a failing script raises its own code as well as returning 1. The error
// names the child, xa, although the script runs for net.
TEST(MatchParamPattern, FailingScriptRaisesItsNumberForTheChild) {
  const std::string rules = Lines({"network.yaml:", "  net:", "    cat_parameters: x$SCRIPT(no)",
                                   "    x$SCRIPT(no):", "      cat_required: true", "configurator:", "  scripts:",
                                   "    no: begin CatReturnErrorCode(40); end."}) +
                            kTemplates.substr(std::string("configurator:\n").size());
  test::Loaded l = LoadWithValidator(rules, "net:\n  xa: 1\n");
  EXPECT_EQ(l.validator->MatchParamPattern("xa", "x$SCRIPT(no)", *l.file, "net"), 1);
  EXPECT_EQ(l.validator->Errors(), (Errors{"E40 |xa|||-1||"}));
}

// The script sets no code, so it accepts every name part. With cat_required false, net must still
// validate without errors, which needs xa to be matched by running the pattern.
TEST(MatchParamPattern, OptionalScriptPatternsMatchLikeRequiredOnes) {
  const std::string rules = Lines({"network.yaml:", "  net:", "    cat_parameters: x$SCRIPT(yes)",
                                   "    x$SCRIPT(yes):", "      cat_required: false", "configurator:", "  scripts:",
                                   "    yes: begin end."}) +
                            EchoTemplates({22, 23}).substr(std::string("configurator:\n").size());
  // Compared literally, as the child list is written, xa would be unknown.
  test::Loaded l = LoadWithValidator(rules, "net:\n  xa: 1\n");
  EXPECT_EQ(l.Validate("net"), Errors{});
}

}  // namespace
}  // namespace zkv
