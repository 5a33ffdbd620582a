// Add requests from cat_allowadd rules, and adding, renaming and the undo of
// objects that fail validation, on a small configuration with a macro key.
#include "editor/object_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/cat_tree_map.h"
#include "editor/object_requests.h"
#include "model/debug_log.h"
#include "model/yaml_file.h"
#include "validation/config_validator.h"
#include "validation/script_host.h"

namespace zkv::editor {
namespace {

using Strings = std::vector<std::string>;

// Sets just three fields, so the rest keep TAddParam's own defaults. DefaultValue doubles as the
// value to write when the parameter goes to AddParameter or AddObject.
TAddParam Param(const std::string& name, const std::string& value, bool isArray = false) {
  TAddParam param;
  param.Name = name;
  param.DefaultValue = value;
  param.IsArray = isArray;
  return param;
}

// The top key network.yaml is the name the configuration is loaded under in SetUp, which ties
// these rules to it. The blanks inside the quotes of " note " and ' no ' survive YAML parsing, so
// the code under test has to trim them. Each validatorerr text starts with its own code, so a
// message such as "E2 lans:vlan20:mtu 99999" shows which check failed and on which path.
const char* const kRules =
    "network.yaml:\n"
    "  lans:\n"
    "    cat_parameters: count, note, max-rate\n"
    "    cat_allowadd:\n"
    "      vlan:\n"
    "        name: vlan$INT(1..4094)\n"
    "        paramname: VLAN\n"
    "        cat_defval: $SCRIPT(nextvlan)\n"
    "        doonclick: showaddform\n"
    "        cat_hint: a virtual LAN\n"
    "      note:\n"
    "        name: \" note \"\n"
    "        paramname: \" Note \"\n"
    "        cat_defval: none\n"
    "        required: ' no '\n"
    "        addasnode: false\n"
    "      rate:\n"
    "        name: max-rate\n"
    "        cat_type: array of int\n"
    "        addasnode: no\n"
    "        doonclick: noop\n"
    "    count:\n"
    "      cat_type: int\n"
    "    vlan$INT(1..4094):\n"
    "      cat_parameters: ip, mtu\n"
    "      cat_allowadd:\n"
    "        ip:\n"
    "          name: ip\n"
    "          paramname: Address\n"
    "          cat_type: ip\n"
    "          cat_defval: 10.0.0.1\n"
    "          cat_hint: host address\n"
    "          addasnode: false\n"
    "        mtu:\n"
    "          name: mtu\n"
    "          required: no\n"
    "          cat_type: int\n"
    "          cat_defval: 1500\n"
    "          addasnode: false\n"
    "        port:\n"
    "          name: port$INT(1..48)\n"
    "          paramname: Port\n"
    "          cat_defval: port\n"
    "          doonclick: showaddform\n"
    "      ip:\n"
    "        cat_type: ip\n"
    "        cat_required: true\n"
    "      mtu:\n"
    "        cat_type: int\n"
    "        cat_range: 68,9000\n"
    "        cat_required: false\n"
    "      port$INT(1..48):\n"
    "        cat_allowadd:\n"
    "          speed:\n"
    "            name: speed\n"
    "            cat_type: array of int\n"
    "            cat_defval: 10, 100\n"
    "  uplink:\n"
    "    cat_parameters: speed\n"
    "    cat_allowadd:\n"
    "      vlan:\n"
    "        name: tag\n"
    "    speed:\n"
    "      cat_type: int\n"
    "  backup:\n"
    "    cat_parameters: speed\n"
    "    speed:\n"
    "      cat_type: int\n"
    "configurator:\n"
    "  scripts:\n"
    "    nextvlan: begin CatReturn('vlan' + '100'); end.\n"
    "  validatorerr:\n"
    "    e1:\n"
    "      code: 1\n"
    "      text: E1 $PARAMPATH missing $ERRSTR\n"
    "    e2:\n"
    "      code: 2\n"
    "      text: E2 $PARAMPATH $PARAMVAL\n"
    "    e6:\n"
    "      code: 6\n"
    "      text: E6 $PARAMPATH $PARAMVAL\n"
    "    e23:\n"
    "      code: 23\n"
    "      text: E23 $PARAMPATH\n"
    "    e27:\n"
    "      code: 27\n"
    "      text: E27 $PARAMPATH\n";

// vlan12 and vlan13 both fall under the rule key vlan$INT(1..4094) and leave out mtu, which is
// allowed because its rule says cat_required: false. The tests rely on vlan20 being free and on
// vlan13 being the last child of lans.
const char* const kConfig =
    "lans:\n"
    "  count: 2\n"
    "  vlan12:\n"
    "    ip: 10.0.0.12\n"
    "  vlan13:\n"
    "    ip: 10.0.0.13\n"
    "uplink:\n"
    "  speed: 1000\n";

// Gives each test freshly loaded rules and configuration, since the tests edit file in place. The
// debug log is collected in log, so a test can also check what was reported without a message box.
class ObjectEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(rules.LoadFromText(kRules, "configurator.yaml"), 0);
    file.SetRules(&rules);
    ASSERT_EQ(file.LoadFromText(kConfig, "network.yaml"), 0);
    validator = std::make_unique<TConfigValidator>(rules);
    // The sink captures this and is installed globally, so it must not outlive the fixture;
    // TearDown takes it out again.
    InstallDebugLogSink([this](std::string_view line) { log.emplace_back(line); });
    // Needed for rule values that are scripts: the default name $SCRIPT(nextvlan) becomes
    // "vlan100" only when a script host runs it.
    TScriptHost::Instance().Install();
  }
  // GoogleTest calls this even after a fatal failure in SetUp, so the global hooks do not leak
  // into the next test.
  void TearDown() override {
    InstallDebugLogSink(nullptr);
    InstallScriptHost(nullptr);
  }

  // Builds a tree entry without any tree widget, from the path, node and file name alone. Node is
  // what FindNode returns for the path, so the entry matches the current state of file and has to
  // be built again after an edit.
  TCatTreeMap Entry(const std::string& path) {
    TCatTreeMap entry;
    entry.Path = path;
    entry.Node = file.FindNode(path);
    entry.FileName = file.FileName();
    return entry;
  }

  // A snapshot of all paths in file order. Comparing two of them shows leftovers, losses and moved
  // nodes, but not changed values.
  Strings Paths() const {
    Strings paths;
    for (const TText& p : file.PathList()) paths.push_back(p.str());
    return paths;
  }

  // An empty ip or mtu leaves the parameter out of the request instead of adding it with an empty
  // text. That is how a test gets an object that lacks its required ip.
  TDoAddParamS NewVlan(const std::string& name, const std::string& ip, const std::string& mtu) {
    TDoAddParamS request;
    request.MenuName = name;
    request.IsObjectRequest = true;
    if (!ip.empty()) request.Params.push_back(Param("ip", ip));
    if (!mtu.empty()) request.Params.push_back(Param("mtu", mtu));
    return request;
  }

  // Declared before file and validator, which are set up with it, so it is destroyed after both.
  TYAMLFile rules;
  TYAMLFile file;
  std::unique_ptr<TConfigValidator> validator;
  Strings log;
};

TEST_F(ObjectEditingTest, AddParameterRequestOffersOnlyMissingNamesInRuleOrder) {
  struct Case {
    const char* name;
    Strings missing;
    Strings offered;  // Name|MenuName|ParamName|DefaultValue|ValueType|IsArray|Required|OnClickAction
  };
  // Options are matched by their name value, not by their key: the missing "max-rate" is found in
  // the option keyed rate. The result follows cat_allowadd, so note comes before max-rate although
  // the missing list has them the other way round. A rule without required counts as required,
  // hence the 1 for max-rate.
  const Case cases[] = {
      {"nothing missing", {}, {}},
      {"a name without an add rule", {"count"}, {}},
      {"trimmed rule values",
       {"note"},
       {"note|addnote|Note|none||0|0|"}},
      {"rule order, encoded menu name",
       {"max-rate", "note"},
       {"note|addnote|Note|none||0|0|", "max-rate|addmax_DEFICE_rate|||array of int|1|0|noop"}},
  };
  for (const Case& c : cases) {
    const TDoAddParamS request = AddParameterRequest(file, "lans", c.missing);
    Strings offered;
    for (const TAddParam& p : request.Params) {
      offered.push_back(p.Name + "|" + p.MenuName + "|" + p.ParamName + "|" + p.DefaultValue + "|" + p.ValueType + "|" +
                        std::to_string(p.IsArray) + "|" + std::to_string(p.Required) + "|" + p.OnClickAction);
    }
    EXPECT_EQ(offered, c.offered) << c.name;
    EXPECT_FALSE(request.IsObjectRequest) << c.name;
  }
  EXPECT_TRUE(AddParameterRequest(file, "list", {"a"}).Params.empty()) << "no cat_allowadd rule";
}

// Of the three options under lans, note and rate turn addasnode off with "false" and "no". vlan
// has no such key and counts as a node, so it alone gives a request.
TEST_F(ObjectEditingTest, AddObjectRequestsOneForEachOptionAddedAsNode) {
  const std::vector<TDoAddParamS> requests = AddObjectRequests(file, Entry("lans"));
  ASSERT_EQ(requests.size(), 1u);
  const TDoAddParamS& r = requests[0];
  // Each special character is encoded by itself, so the two dots of 1..4094 become _DOT__DOT_. The
  // result can serve as a control name.
  EXPECT_EQ(r.MenuName, "addvlan_DOLLAR_INT_BRACKETOPEN_1_DOT__DOT_4094_BRACKETCLOSE_");
  EXPECT_EQ(r.Caption, "VLAN");
  EXPECT_EQ(r.Action, "showaddform");
  EXPECT_EQ(r.Hint, "a virtual LAN");
  // The fixed part of vlan$INT(1..4094), cut off before the macro.
  EXPECT_EQ(r.NamePrefix, "vlan");
  EXPECT_EQ(r.DefaultName, "vlan100") << "the default name runs its script";
  // This does not follow from the option's own name, which holds $INT here and in the next test as
  // well. It is false for the parent lans and true for vlan12, whose rules sit under a macro key.
  EXPECT_FALSE(r.HasMacros);
  EXPECT_TRUE(r.IsObjectRequest);
  // The parameters come from the option's own rules under vlan$INT.
  ASSERT_EQ(r.Params.size(), 3u);
  const TAddParam& ip = r.Params[0];
  EXPECT_EQ(ip.Name, "ip");
  EXPECT_EQ(ip.ParamName, "Address");
  EXPECT_EQ(ip.ValueType, "ip");
  EXPECT_EQ(ip.DefaultValue, "10.0.0.1");
  EXPECT_EQ(ip.Hint, "host address");
  // The path of the node that will hold the new object, with a closing colon; the object has no
  // final name yet, so it cannot be part of the path.
  EXPECT_EQ(ip.ParentPath, "lans:");
  EXPECT_EQ(ip.FileName, "network.yaml");
  EXPECT_TRUE(ip.Required);
  EXPECT_FALSE(r.Params[1].Required) << "required: no";
  // port is itself an option added as a node, yet it is listed: the parameters include every
  // option under the vlan rules, whatever its addasnode says.
  EXPECT_EQ(r.Params[2].Name, "port$INT(1..48)");
  EXPECT_EQ(r.Params[2].ValueType, "var") << "no cat_type";
}

TEST_F(ObjectEditingTest, AddObjectRequestsOfAMacroNodeUseItsRulePath) {
  // vlan12 has its rules under vlan$INT(1..4094): the node path alone finds
  // no option rules.
  const std::vector<TDoAddParamS> requests = AddObjectRequests(file, Entry("lans:vlan12"));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].NamePrefix, "port");
  EXPECT_TRUE(requests[0].HasMacros);
  ASSERT_EQ(requests[0].Params.size(), 1u);
  EXPECT_EQ(requests[0].Params[0].Name, "speed");
  // The text stays as the rule has it, blank included. It is split into items only when the
  // parameter is added.
  EXPECT_EQ(requests[0].Params[0].DefaultValue, "10, 100");
  EXPECT_TRUE(requests[0].Params[0].IsArray);
  // Rules are looked up under vlan$INT(1..4094), but the parent path keeps the real node name,
  // because that is where the new object goes.
  EXPECT_EQ(requests[0].Params[0].ParentPath, "lans:vlan12:");

  TCatTreeMap item = Entry("lans");
  item.IsListItem = true;
  item.Node = nullptr;
  EXPECT_TRUE(AddObjectRequests(file, item).empty()) << "list items take no objects";
  EXPECT_TRUE(AddObjectRequests(file, Entry("uplink"))[0].Params.empty()) << "an option without parameter rules";
}

TEST_F(ObjectEditingTest, AddObjectKeepsAValidObject) {
  const TObjectEditResult result = AddObject(file, *validator, "lans", NewVlan("vlan20", "10.0.0.20", "1500"));
  EXPECT_EQ(result.Errors, 0);
  EXPECT_TRUE(result.Message.empty());
  // The new object goes behind the last child of lans and before uplink, with its parameters in
  // request order.
  EXPECT_EQ(Paths(), (Strings{"lans", "lans:count", "lans:vlan12", "lans:vlan12:ip", "lans:vlan13",
                              "lans:vlan13:ip", "lans:vlan20", "lans:vlan20:ip", "lans:vlan20:mtu", "uplink",
                              "uplink:speed"}));
  EXPECT_EQ(file.GetValue("lans:vlan20:mtu"), "1500");
  EXPECT_TRUE(log.empty());
}

TEST_F(ObjectEditingTest, AddObjectRemovesTheWholeObjectWhenAnyPartFails) {
  struct Case {
    const char* name;
    TDoAddParamS request;
    std::string message;
  };
  // The mtu range is 68 to 9000, so both 99999 and 1 give E2. In the second case the bad ip does
  // not stop the check of mtu, and the messages come in request order. In the third, mtu is 1 as
  // well, but the missing ip fails the object first and no E2 follows.
  const Case cases[] = {
      {"a parameter out of range", NewVlan("vlan20", "10.0.0.20", "99999"), "E2 lans:vlan20:mtu 99999"},
      {"two parameters", NewVlan("vlan20", "10.0.0", "1"), "E6 lans:vlan20:ip 10.0.0\r\nE2 lans:vlan20:mtu 1"},
      {"the object itself: its parameters are not checked", NewVlan("vlan20", "", "1"), "E1 lans:vlan20 missing ip"},
  };
  const Strings before = Paths();
  for (const Case& c : cases) {
    log.clear();
    // All cases add vlan20 to the same file, so each one depends on the previous undo being
    // complete; a leftover vlan20 would turn the next case into a refusal for a taken name.
    const TObjectEditResult result = AddObject(file, *validator, "lans", c.request);
    EXPECT_EQ(result.Message, c.message) << c.name;
    // Messages are joined by "\r\n" with none at the end, so two errors hold one '\n' and 1 + 1
    // gives 2.
    EXPECT_EQ(result.Errors, std::count(c.message.begin(), c.message.end(), '\n') + 1) << c.name;
    // True means the object was really added, checked and taken out again. A name refused
    // beforehand leaves it false.
    EXPECT_TRUE(result.Attempted) << c.name;
    EXPECT_EQ(Paths(), before) << c.name;
    ASSERT_FALSE(log.empty()) << c.name;
    EXPECT_EQ(log[0], "Errors:") << c.name;
  }
}

TEST_F(ObjectEditingTest, AddObjectRefusesTakenAndUnusableNamesWithoutChange) {
  struct Case {
    const char* name;
    std::string objectName;
    std::string message;  // empty: no box, only the debug log
  };
  // A taken name returns an empty Message while Errors is still 1, so success has to be read from
  // Errors and not from Message. Names are compared without regard to letter case.
  const Case cases[] = {
      {"same name", "vlan12", ""},
      {"other letter case", "VLAN12", ""},
      {"empty", "", "Invalid name"},
      {"colon", "vlan:20", "Invalid name"},
      {"leading blank", " vlan20", "Invalid name"},
      {"trailing blank", "vlan20 ", "Invalid name"},
  };
  const Strings before = Paths();
  for (const Case& c : cases) {
    log.clear();
    const TObjectEditResult result = AddObject(file, *validator, "lans", NewVlan(c.objectName, "10.0.0.20", ""));
    EXPECT_EQ(result.Errors, 1) << c.name;
    EXPECT_EQ(result.Message, c.message) << c.name;
    EXPECT_FALSE(result.Attempted) << c.name;
    EXPECT_EQ(Paths(), before) << c.name;
    EXPECT_EQ(log, (Strings{"Errors:", c.message.empty() ? "Parameter already exists" : c.message})) << c.name;
  }
}

TEST_F(ObjectEditingTest, AddedParametersReadBackAsTyped) {
  struct Case {
    TAddParam param;
    const char* written;  // the line as the file holds it
    const char* value;    // the value read back from the written file
  };
  // An array text is split at commas and at blanks, so "#1 b" gives two items, and it reads back
  // joined by a bare comma. Texts with a # at the start or after a blank need quotes, or YAML
  // would take the rest of the line as a comment.
  const Case cases[] = {
      {Param("rates", "1, 2", true), "  rates:\r\n  - 1\r\n  - 2\r\n", "1,2"},
      {Param("note", "x"), "  note: x\r\n", "x"},
      {Param("rack", "Rack #2"), "  rack: \"Rack #2\"\r\n", "Rack #2"},
      {Param("tags", "#1 b", true), "  tags:\r\n  - \"#1\"\r\n  - b\r\n", "#1,b"},
      // Nothing after "key:" would read back as null, not as a parameter.
      {Param("empty", ""), "  empty: \"\"\r\n", ""},
  };
  for (const Case& c : cases) {
    // There is no validator here: rates, rack and tags have no rules under lans and are added all
    // the same.
    EXPECT_EQ(AddParameter(file, "lans", c.param), 0) << c.param.Name;
    file.Generate();
    const std::string text = file.GetText();
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
    TYAMLFile reread;
    ASSERT_EQ(reread.LoadFromText(text, "network.yaml"), 0);
    EXPECT_EQ(reread.GetValue("lans:" + c.param.Name), c.value) << c.param.Name;
    EXPECT_EQ(file.GetValue("lans:" + c.param.Name), c.value) << c.param.Name << " in the model";
  }
  EXPECT_EQ(AddParameter(file, "nowhere", Param("x", "1")), -1);
}

TEST_F(ObjectEditingTest, RenameKeepsThePrefixAndMovesTheChildren) {
  // The new name is the prefix and the typed text joined, "vlan" + "20". The ip must then be found
  // under the new path with its old value.
  const TObjectEditResult result = RenameObject(file, *validator, "lans:vlan12", "vlan", "20");
  EXPECT_EQ(result.Errors, 0);
  EXPECT_TRUE(result.Attempted);
  EXPECT_EQ(file.FindNode("lans:vlan12"), nullptr);
  EXPECT_EQ(file.GetValue("lans:vlan20:ip"), "10.0.0.12");

  EXPECT_EQ(RenameObject(file, *validator, "uplink", "", "backup").Errors, 0) << "a top-level node";
  EXPECT_EQ(file.GetValue("backup:speed"), "1000");
}

TEST_F(ObjectEditingTest, RenameRefusedOrUndone) {
  struct Case {
    const char* name;
    std::string path, prefix, text;
    std::string message;  // the box, or the start of it
    bool attempted;
  };
  // Unlike AddObject, a rename to a taken name does fill Message. A node's own name counts as
  // taken too, so an unchanged name is refused before anything is touched. 5000 passes the name
  // check but lies outside 1..4094, so the rename is made, fails validation with E23 and is
  // undone.
  const Case cases[] = {
      {"taken", "lans:vlan12", "vlan", "13", "Parameter already exists", false},
      {"taken in other letter case", "uplink", "", "LANS", "Parameter already exists", false},
      {"its own name", "lans:vlan12", "vlan", "12", "Parameter already exists", false},
      {"empty", "uplink", "", "", "Invalid name", false},
      {"colon", "lans:vlan12", "vlan", "1:2", "Invalid name", false},
      {"trailing blank", "lans:vlan12", "vlan", "14 ", "Invalid name", false},
      {"macro value out of range", "lans:vlan12", "vlan", "5000", "E23 lans:vlan5000", true},
  };
  const Strings before = Paths();
  for (const Case& c : cases) {
    log.clear();
    const TObjectEditResult result = RenameObject(file, *validator, c.path, c.prefix, c.text);
    EXPECT_EQ(result.Errors, 1) << c.name;
    EXPECT_EQ(result.Message.substr(0, c.message.size()), c.message) << c.name << ": " << result.Message;
    EXPECT_EQ(result.Attempted, c.attempted) << c.name;
    // The order counts as well: an undone rename has to leave the node at its old place among its
    // siblings.
    EXPECT_EQ(Paths(), before) << c.name;
    ASSERT_FALSE(log.empty()) << c.name;
    EXPECT_EQ(log[0], "Errors:") << c.name;
  }
  EXPECT_NE(file.FindNode("lans:vlan12"), nullptr);
}

TEST(IsUsableName, Table) {
  // A blank is fine inside a name but not at either end, and a colon would split the path. A # is
  // refused only after a blank, where YAML starts a comment, so "a#b" passes and "a #b" does not.
  // A leading [, quote or & has a meaning of its own in YAML.
  const std::pair<const char*, bool> cases[] = {{"vlan12", true}, {"my vlan", true}, {"", false},       {" ", false},
                                                {"a:b", false},   {" a", false},     {"a\t", false},
                                                {"Сеть", true},   {"[lab", false},   {"a #b", false},
                                                {"\"q", false},   {"&x", false},     {"a#b", true}};
  for (const auto& [name, usable] : cases) EXPECT_EQ(IsUsableName(name), usable) << "'" << name << "'";
}

}  // namespace
}  // namespace zkv::editor
