// The validator: rule entries and templates read from the rules file, and the
// steps of Validate on small configurations.
#include "validation/config_validator.h"

#include <gtest/gtest.h>

#include "validation/script_host.h"
#include "validator_fixture.h"

namespace zkv {
namespace {

using test::EchoTemplates;
using test::Lines;
using test::LoadWithValidator;
using Errors = std::vector<std::string>;

// EchoTemplates gives each code a text that prints the error's arguments, so the expected strings
// are a full record: "E2 |net:v|11||-1|1|10" is code 2, an empty name list, path net:v, value 11,
// no array element, index -1, minimum 1 and maximum 10. A code that is not listed comes out as an
// empty line. The text must begin with the line "configurator:", which CheckRules cuts off.
const std::string kAllCodes = EchoTemplates({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                             16, 17, 18, 19, 20, 21, 22, 23, 27, 28, 29, 40, -1});

TEST(ConfigValidatorCreation, EntriesFromRulePaths) {
  const std::string rules = Lines({"network.yaml:",
                                   "  net:",
                                   "    cat_parameters: a,b,c,d, e",
                                   "    a:",
                                   "      cat_required: Yes",
                                   "      cat_type: Int",
                                   "      cat_range: 1,10",
                                   "    b:",
                                   "      cat_required: no",
                                   "      cat_type: str",
                                   "      cat_range: 1,10",
                                   "    c:",
                                   "      cat_required: maybe",
                                   "    e:",
                                   "      cat_required: true",
                                   "    f:",
                                   "      cat_type: array of int",
                                   "      cat_range: 1,10",
                                   "      cat_requiredwords: x,y"});
  test::Loaded l = LoadWithValidator(rules, "net:\n");
  const auto& values = l.validator->Values();
  std::vector<std::string> params;
  // ParamName holds only the last segment of the rule path. The cat_ keys make no entries, nor
  // does d, which cat_parameters names but which has no node. f has a node and gets an entry
  // although the list leaves it out.
  for (const TCatVerificationValue& v : values) params.push_back(v.ConfName + "|" + v.ParamName);
  EXPECT_EQ(params, (Errors{"network.yaml|network.yaml", "network.yaml|net", "network.yaml|a", "network.yaml|b",
                            "network.yaml|c", "network.yaml|e", "network.yaml|f"}));
  // Entries follow the order of the file. Index 0 is the entry of the file itself, so net is 1, a
  // is 2, b is 3 and f is 6.
  const TCatVerificationValue& net = values[1];
  // d has no cat_required: optional; c says maybe: neither list. " e" keeps
  // its blank; the lookup of its cat_required trims segments and finds e's.
  EXPECT_EQ(net.RequiredParams, (Errors{"a", " e"}));
  EXPECT_EQ(net.OptionalParams, (Errors{"b", "d"}));
  // An entry without cat_type gets this type, which accepts any value.
  EXPECT_EQ(net.ValueType, "var");
  EXPECT_EQ(values[2].ValueType, "Int");  // as written
  // The range is read although the type is spelled Int; the type check itself knows only the
  // lower-case keyword, as TypeChecks shows.
  EXPECT_EQ(values[2].Min, "1");
  EXPECT_EQ(values[2].Max, "10");
  EXPECT_EQ(values[3].Min, "");  // str reads no range
  EXPECT_EQ(values[6].Min, "");  // nor do arrays
  EXPECT_EQ(values[6].RequiredWords, "x,y");
  EXPECT_EQ(l.validator->RulePaths().size(), l.rules->PathList().size());
}

TEST(ConfigValidatorCreation, TemplatesNeedCodeAndText) {
  // Three of the seven blocks survive. A block is dropped when its code is absent, 0 or not a
  // number (7x), or when it has no text. The dollar sign marks hexadecimal, so $10 is 16. Blanks
  // around the text are trimmed, and a repeated code is kept as a second entry.
  const std::string rules = Lines({"configurator:",
                                   "  validatorerr:",
                                   "    first:",
                                   "      code: 5",
                                   "      text:   five  ",
                                   "    nocode:",
                                   "      text: lost",
                                   "    notext:",
                                   "      code: 6",
                                   "    zero:",
                                   "      code: 0",
                                   "      text: zero",
                                   "    badcode:",
                                   "      code: 7x",
                                   "      text: bad",
                                   "    second:",
                                   "      code: 5",
                                   "      text: again",
                                   "    hex:",
                                   "      code: $10",
                                   "      text: sixteen"});
  test::Loaded l = LoadWithValidator(rules, "net:\n");
  std::vector<std::string> seen;
  for (const TCatValidationError& t : l.validator->Templates()) seen.push_back(std::to_string(t.Code) + "=" + t.Text.str());
  EXPECT_EQ(seen, (Errors{"5=five", "5=again", "16=sixteen"}));
  EXPECT_EQ(l.validator->FindErrorText(5), "five");  // the first one wins
  // Code 6 was dropped for its lack of text, and a code without a template is answered with an
  // empty string.
  EXPECT_EQ(l.validator->FindErrorText(6), "");
}

TEST(ConfigValidatorCreation, UnreadableRulesFileGivesEmptyValidator) {
  // The constructor accepts the missing file without an exception and leaves both lists empty, so
  // Validate can still be called.
  TConfigValidator validator(std::string("/nonexistent/configurator.yaml"));
  EXPECT_TRUE(validator.Values().empty());
  EXPECT_TRUE(validator.Templates().empty());
  TYAMLFile file;
  file.LoadFromText("net:\n  a: 1\n", "network.yaml");
  // Every node is undescribed; without templates its text is an empty line.
  EXPECT_EQ(validator.Validate("network.yaml", "net:a", file), 2);
  EXPECT_EQ(validator.Errors(), (Errors{"", ""}));  // 29 for the literal path, then 23
  // net is a single segment and earns only the 23; the 29 comes for an existing node with a nested
  // path. The result counts empty lines too, so it is non-zero for a bad node even when there is
  // no text to show.
  EXPECT_EQ(validator.Validate("network.yaml", "net", file), 1);
  EXPECT_EQ(validator.Errors(), (Errors{""}));
}

TEST(ConfigValidatorAddError, FillsEveryMacroOnce) {
  struct Case {
    const char* templ;
    const char* value;
    const char* expected;
  };
  // Macros are replaced in one pass, and inserted text is not scanned again, so a value of "$MIN
  // $PARAMPATH" stays as it is. The longer $PARAMVALARR has to win over $PARAMVAL, or the second
  // case would begin with "11ARR". A macro needs no end mark: $PARAMVALUE with the value v gives
  // vUE, and $MINIMUM gives 1IMUM. Names are case-sensitive, so $Min is left alone.
  const Case cases[] = {
      {"Value $PARAMVAL of $PARAMPATH must lie in $MIN..$MAX", "11", "Value 11 of net:mtu must lie in 1..10"},
      {"$PARAMVALARR at $ARRINDX, whole $PARAMVAL", "11", "x at 1, whole 11"},
      {"$ERRSTR in $CONFNAME line $PARAMLINE", "11", "a,b in network.yaml line -1"},
      {"$ $$ $PARAM $PARAMVALUE $MINIMUM $Min", "v", "$ $$ $PARAM vUE 1IMUM $Min"},
      {"inserted $PARAMVAL stays", "$MIN $PARAMPATH", "inserted $MIN $PARAMPATH stays"},
      {"trailing $", "v", "trailing $"},
  };
  for (const Case& c : cases) {
    test::Loaded l = LoadWithValidator(
        Lines({"configurator:", "  validatorerr:", "    e:", "      code: 2", (std::string("      text: ") + c.templ).c_str()}),
        "net:\n");
    // The arguments are code, name list ($ERRSTR), file ($CONFNAME), path, value ($PARAMVAL),
    // array element ($PARAMVALARR), its index ($ARRINDX), minimum, maximum and line ($PARAMLINE).
    // Several neighbours are plain strings, so a swap would compile and show only in the text.
    l.validator->AddError(2, "a,b", "network.yaml", "net:mtu", c.value, "x", 1, "1", "10", -1);
    EXPECT_EQ(l.validator->Errors(), (Errors{c.expected})) << c.templ;
  }
}

TEST(ConfigValidatorAddError, CodeWithoutTemplateGivesEmptyLine) {
  test::Loaded l = LoadWithValidator(EchoTemplates({1}), "net:\n");
  // The line is added although its text is empty, so the number of errors stays right.
  l.validator->AddError(99, "x", "c", "p", "v", "", -1, "", "", -1);
  EXPECT_EQ(l.validator->Errors(), (Errors{""}));
}

// Rules for the child lists: a required, b optional, c listed with a word
// that is neither, and p written with a macro.
const std::string kChildRules = Lines({"network.yaml:",
                                       "  net:",
                                       "    cat_parameters: a,b,c",
                                       "    a:",
                                       "      cat_required: true",
                                       "    b:",
                                       "      cat_required: false",
                                       "    c:",
                                       "      cat_required: maybe",
                                       "  pat:",
                                       "    cat_parameters: x,port$INT(1..10),opt$INT",
                                       "    x:",
                                       "      cat_required: false",
                                       "    port$INT(1..10):",
                                       "      cat_required: true",
                                       "    opt$INT:",
                                       "      cat_required: false"}) +
                                kAllCodes;

TEST(ConfigValidatorValidate, RequiredAndUnknownChildren) {
  struct Case {
    const char* children;  // YAML lines under the node
    Errors expected;
  };
  // Missing required names go into E1 and unknown ones into a single E22, joined by commas in file
  // order, with E1 first. c counts as unknown although cat_parameters names it, since its word
  // puts it in neither list: children a, c, d, b give one E22 for c,d.
  const Case cases[] = {
      {"  a: 1\n  b: 2\n", {}},
      {"  a: 1\n  c: 2\n", {"E22 c|net|||-1||"}},
      {"  b: 2\n", {"E1 a|net|||-1||"}},
      {"  b: 2\n  z: 1\n", {"E1 a|net|||-1||", "E22 z|net|||-1||"}},
      {"  a: 1\n  # note\n", {}},  // comment lines are no children to report
      {"  a: 1\n  c: 1\n  d: 1\n  b: 1\n", {"E22 c,d|net|||-1||"}},
  };
  for (const Case& c : cases) {
    test::Loaded l = LoadWithValidator(kChildRules, std::string("net:\n") + c.children);
    EXPECT_EQ(l.Validate("net"), c.expected) << c.children;
  }
}

TEST(ConfigValidatorValidate, ChildrenMatchedByPatterns) {
  struct Case {
    const char* children;
    Errors expected;
  };
  // port3 satisfies the required port$INT(1..10), as 3 lies in the range. port11 does not and so
  // causes two errors: the entry is missing, shown by its macro text, and the child itself is
  // unknown. optz fails because $INT needs a number. That no child matches the optional opt$INT is
  // no error.
  const Case cases[] = {
      {"  port3: 1\n", {}},
      {"  port3: 1\n  opt7: 1\n  x: 1\n", {}},
      // A pattern entry is listed as missing whenever anything is missing.
      {"  port11: 1\n", {"E1 port$INT(1..10)|pat|||-1||", "E22 port11|pat|||-1||"}},
      {"  x: 1\n  optz: 1\n", {"E1 port$INT(1..10)|pat|||-1||", "E22 optz|pat|||-1||"}},
  };
  for (const Case& c : cases) {
    test::Loaded l = LoadWithValidator(kChildRules, std::string("pat:\n") + c.children);
    EXPECT_EQ(l.Validate("pat"), c.expected) << c.children;
  }
}

TEST(ConfigValidatorValidate, TypeChecks) {
  struct Case {
    const char* type;
    const char* range;  // nullptr: none
    const char* value;
    Errors expected;
  };
  // Range errors show the limits and type errors leave them out: against 1..10, 11 gives E2 with
  // both, x gives E3 without. Arrays report one error for each bad element, with the whole value,
  // the element and its zero-based index, so 1,x,y gives two E13 lines for indexes 1 and 2. An
  // empty str is an error, and so is an empty element in an array of str.
  const Case cases[] = {
      {"int", "1,10", "5", {}},
      {"int", "1,10", "11", {"E2 |net:v|11||-1|1|10"}},
      {"int", "1,10", "x", {"E3 |net:v|x||-1||"}},
      {"int", "1,x", "11", {}},  // a range that does not convert is not in force
      {"float", "1,10", "12.5", {"E4 |net:v|12.5||-1|1|10"}},
      {"float", nullptr, "abc", {"E5 |net:v|abc||-1||"}},
      {"ip", nullptr, "10.0.0.256", {"E6 |net:v|10.0.0.256||-1||"}},
      {"cidr", nullptr, "10.0.0.1", {"E7 |net:v|10.0.0.1||-1||"}},
      {"ipport", nullptr, "10.0.0.1", {"E8 |net:v|10.0.0.1||-1||"}},
      {"ipmcast", nullptr, "10.0.0.1", {"E9 |net:v|10.0.0.1||-1||"}},
      {"bool", nullptr, "maybe", {"E10 |net:v|maybe||-1||"}},
      {"str", nullptr, "", {"E11 |net:v|||-1||"}},
      {"array of ip", nullptr, "10.0.0.1,x,10.0.0.2", {"E16 |net:v|10.0.0.1,x,10.0.0.2|x|1||"}},
      {"array of int", nullptr, "1,x,y", {"E13 |net:v|1,x,y|x|1||", "E13 |net:v|1,x,y|y|2||"}},
      {"array of float", nullptr, "1.5,z", {"E15 |net:v|1.5,z|z|1||"}},
      {"array of cidr", nullptr, "x", {"E17 |net:v|x|x|0||"}},
      {"array of ipport", nullptr, "x", {"E18 |net:v|x|x|0||"}},
      {"array of ipmcast", nullptr, "x", {"E19 |net:v|x|x|0||"}},
      {"array of bool", nullptr, "true,x", {"E20 |net:v|true,x|x|1||"}},
      {"array of str", nullptr, "a,,b", {"E21 |net:v|a,,b||1||"}},
      {"var", nullptr, "anything at all", {}},
      {"Int", nullptr, "x", {}},  // scalar keywords are exact
      {"Array of int", nullptr, "x", {}},
  };
  for (const Case& c : cases) {
    // The text stops among the keys of v, so type and range can be appended at the same indent.
    // kAllCodes then opens a new top-level section and has to come last. A null range leaves the
    // key out altogether.
    std::string rules = "network.yaml:\n  net:\n    cat_parameters: v\n    v:\n      cat_required: true\n";
    rules += std::string("      cat_type: ") + c.type + "\n";
    if (c.range) rules += std::string("      cat_range: ") + c.range + "\n";
    test::Loaded l = LoadWithValidator(rules + kAllCodes, std::string("net:\n  v: ") + c.value + "\n");
    EXPECT_EQ(l.Validate("net:v"), c.expected) << c.type << " " << c.value;
  }
}

TEST(ConfigValidatorValidate, TypeErrorsCarryTheUnknownList) {
  const std::string rules = Lines({"network.yaml:", "  net:", "    cat_type: int", "    cat_parameters: a", "    a:",
                                   "      cat_required: false"}) +
                            kAllCodes;
  // net has a value and a child at once. The unknown names are collected before the type check, so
  // the E3 for the value x already carries z in its first field; the E22 follows as a line of its
  // own.
  test::Loaded l = LoadWithValidator(rules, "net: x\n  z: 1\n");
  EXPECT_EQ(l.Validate("net"), (Errors{"E3 z|net|x||-1||", "E22 z|net|x||-1||"}));
}

// Literal rules for two interfaces whose parameters share the last segment.
const std::string kInterfaceRules = Lines({"network.yaml:",
                                           "  eth0:",
                                           "    cat_parameters: mtu",
                                           "    mtu:",
                                           "      cat_type: int",
                                           "      cat_required: true",
                                           "      cat_range: 576,9216",
                                           "  wifi:",
                                           "    cat_parameters: mtu",
                                           "    mtu:",
                                           "      cat_type: int",
                                           "      cat_required: true",
                                           "      cat_range: 256,2304"}) +
                                    kAllCodes;

TEST(ConfigValidatorValidate, NestedParameterWithLiteralRulesIsChecked) {
  test::Loaded l = LoadWithValidator(kInterfaceRules, "eth0:\n  mtu: 1500\nwifi:\n  mtu: 2000\n");
  EXPECT_EQ(l.Validate("eth0:mtu"), Errors{});
  EXPECT_EQ(l.Validate("eth0"), Errors{});
  EXPECT_EQ(l.file->GetValue("eth0:mtu"), "1500");
  // Changes the loaded file in place, and the next Validate sees the new value without a reload.
  // 100 lies below the minimum of 576.
  l.file->EditNode("eth0:mtu", std::string("100"), std::nullopt);
  EXPECT_EQ(l.Validate("eth0:mtu"), (Errors{"E2 |eth0:mtu|100||-1|576|9216"}));
}

TEST(ConfigValidatorValidate, NestedParameterWithoutRulesIsUndescribed) {
  test::Loaded l = LoadWithValidator(kInterfaceRules, "eth0:\n  mtu: 1500\n  speed: 100\nlan:\n  mtu: 1\n");
  // An existing nested node without rules gives two lines: E29 for the path, with the value field
  // empty, then E23 with the value. lan is a single segment and gets just the E23.
  EXPECT_EQ(l.Validate("eth0:speed"), (Errors{"E29 |eth0:speed|||-1||", "E23 |eth0:speed|100||-1||"}));
  EXPECT_EQ(l.Validate("lan"), (Errors{"E23 |lan|||-1||"}));
  // lan:mtu has no rules of its own; sharing eth0's by the last segment does not describe it.
  EXPECT_EQ(l.Validate("lan:mtu"), (Errors{"E29 |lan:mtu|||-1||", "E23 |lan:mtu|1||-1||"}));
}

TEST(ConfigValidatorValidate, EntryOfTheNodesOwnRulePathWins) {
  // eth0's rules, which share the last segment, would reject 300.
  test::Loaded l = LoadWithValidator(kInterfaceRules, "eth0:\n  mtu: 2000\nwifi:\n  mtu: 300\n");
  EXPECT_EQ(l.Validate("wifi:mtu"), Errors{});
  l.file->EditNode("wifi:mtu", std::string("3000"), std::nullopt);
  // 3000 is above wifi's 2304 but inside eth0's 576..9216, so the error proves that wifi's own
  // entry was used. The 300 below works the other way round: fine for wifi, too low for eth0.
  EXPECT_EQ(l.Validate("wifi:mtu"), (Errors{"E2 |wifi:mtu|3000||-1|256|2304"}));
  l.file->EditNode("eth0:mtu", std::string("300"), std::nullopt);
  EXPECT_EQ(l.Validate("eth0:mtu"), (Errors{"E2 |eth0:mtu|300||-1|576|9216"}));
  // The entries are 0 for the file, 1 eth0, 2 eth0:mtu, 3 wifi and 4 wifi:mtu. A found index alone
  // does not mean that the node is described: lan:mtu gets 2 by the fallback, yet Validate reports
  // it as undescribed in the test before this one.
  EXPECT_EQ(l.validator->FindValueIndex("network.yaml", "wifi:mtu"), 4);
  EXPECT_EQ(l.validator->FindValueIndex("network.yaml", "eth0:mtu"), 2);
  // Without an entry of its own a rule path falls back to the first by last segment.
  EXPECT_EQ(l.validator->FindValueIndex("network.yaml", "lan:mtu"), 2);
  // The fallback stays within one rules section: under another file name nothing is found, and -1
  // says so.
  EXPECT_EQ(l.validator->FindValueIndex("other.yaml", "eth0:mtu"), -1);
}

TEST(ConfigValidatorValidate, PathThatNamesNothing) {
  test::Loaded l = LoadWithValidator(kInterfaceRules, "eth0:\n  mtu: 1500\n");
  // Without a node there is a single E23 with the path exactly as passed, and no E29 even for
  // nested paths. Lookup is case-sensitive, going below a leaf finds nothing, and an empty path is
  // reported like the others.
  for (const char* path : {"eth0:nothing", "missing", "", "eth0:mtu:deeper", "ETH0:MTU"}) {
    EXPECT_EQ(l.validator->Validate("network.yaml", path, *l.file), 1) << path;
    EXPECT_EQ(l.validator->Errors(), (Errors{std::string("E23 |") + path + "|||-1||"})) << path;
  }
}

// A check script for "net:v": the scripts under configurator:scripts.
std::string CheckRules(const char* type, const char* script) {
  // Scripts and error templates both live under configurator. The first line of kAllCodes is cut
  // off so that its templates continue the section opened for the script, instead of starting a
  // second one with the same key. The script goes on the line of its key, so it must fit on one
  // line.
  return Lines({"network.yaml:", "  net:", "    cat_parameters: v", "    v:", "      cat_required: true",
                (std::string("      cat_type: ") + type).c_str(), "      cat_oncheck: $SCRIPT(check_v)"}) +
         "configurator:\n  scripts:\n    check_v: " + script + "\n" + kAllCodes.substr(std::string("configurator:\n").size());
}

TEST(ConfigValidatorValidate, CheckScriptRunsLast) {
  struct Case {
    const char* type;
    const char* script;
    const char* value;
    Errors expected;
  };
  // The script's error follows that of the type check and comes even when that check failed: x
  // gives E3 and then E40. A script that does not compile is reported as code -1. The script may
  // return other numbers too: 123456 and -7 have no template and yield empty lines that still
  // count as errors.
  const Case cases[] = {
      {"int", "begin if CatGetCheckingValue <> '5' then CatReturnErrorCode(40); end.", "5", {}},
      {"int", "begin if CatGetCheckingValue <> '5' then CatReturnErrorCode(40); end.", "x",
       {"E3 |net:v|x||-1||", "E40 |net:v|x||-1||"}},
      {"var", "begin if CatGetExecutor = 'Validator' then CatReturnErrorCode(40); end.", "1", {"E40 |net:v|1||-1||"}},
      {"var", "this does not compile", "1", {"E-1 |net:v|1||-1||"}},
      {"var", "begin CatReturnErrorCode(123456); end.", "1", {""}},  // no template: an empty line
      {"var", "begin CatReturnErrorCode(-7); end.", "1", {""}},
      {"var", "\" \"", "1", {}},  // blank script: nothing runs
  };
  for (const Case& c : cases) {
    test::Loaded l = LoadWithValidator(CheckRules(c.type, c.script), std::string("net:\n  v: ") + c.value + "\n");
    EXPECT_EQ(l.Validate("net:v"), c.expected) << c.script << " / " << c.value;
  }
}

TEST(ConfigValidatorValidate, CheckScriptSeesReturnMessageZero) {
  test::Loaded l = LoadWithValidator(CheckRules("var", "begin end."), "net:\n  v: 1\n");
  // The script host is one shared instance, so a message from an earlier run can still be there.
  // This script sets nothing, hence the "0" expected below has to be put there by the validation.
  TScriptHost::Instance().Context().ReturnMessage = "left over";
  EXPECT_EQ(l.Validate("net:v"), Errors{});
  EXPECT_EQ(TScriptHost::Instance().Context().ReturnMessage, "0");
}

TEST(ConfigValidatorValidate, CheckScriptOfAnUndescribedNodeStillRuns) {
  test::Loaded l =
      LoadWithValidator(CheckRules("var", "begin CatReturnErrorCode(40); end."), "net:\n  v: 1\nother: 2\n");
  // The rules file does not describe other, so the script is hung directly on the loaded node. It
  // is found through the node's own rule, and the E23 does not keep it from running.
  l.file->FindNode("other")->EditRule().OnCheck = "$SCRIPT(check_v)";
  EXPECT_EQ(l.Validate("other"), (Errors{"E23 |other|2||-1||", "E40 |other|2||-1||"}));
}

TEST(ConfigValidatorValidate, ScriptThatDeletesTheNode) {
  test::Loaded l = LoadWithValidator(
      CheckRules("var", "begin CatDeleteObject(CatGetCurrentPath); CatReturnErrorCode(40); end."),
      "net:\n  v: 1\n");
  // The script deletes the node before it returns the code, yet the line still shows path and
  // value. Both must be taken before the script runs; reading them from the node afterwards would
  // use an object that is gone.
  EXPECT_EQ(l.Validate("net:v"), (Errors{"E40 |net:v|1||-1||"}));
  EXPECT_EQ(l.file->FindNode("net:v"), nullptr);
  // The second run finds no node, so the script does not run again and the E23 has no value to
  // show.
  EXPECT_EQ(l.Validate("net:v"), (Errors{"E23 |net:v|||-1||"}));
}

TEST(ConfigValidatorValidate, ResultCountsLinesAndClearsOldErrors) {
  test::Loaded l = LoadWithValidator(kChildRules, "net:\n  b: 1\n  z: 1\n");
  // Two lines: E1 for the missing a and E22 for the unknown z.
  EXPECT_EQ(l.validator->Validate("network.yaml", "net", *l.file), 2);
  EXPECT_EQ(l.validator->Errors().size(), 2u);
  // Both causes are removed, z by deletion and a by adding it. The 0 that follows shows that each
  // call starts with an empty error list instead of adding to the last one.
  l.file->DeleteNode("net:z");
  TCatYAMLNestedObject a;
  a.Name = "a";
  a.Value = "1";
  l.file->AddNode("net", a);
  EXPECT_EQ(l.validator->Validate("network.yaml", "net", *l.file), 0);
  EXPECT_TRUE(l.validator->Errors().empty());
}

}  // namespace
}  // namespace zkv
