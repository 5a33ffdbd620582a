// Macro keys: which rules key a node's key matches and what the macros took.
#include <gtest/gtest.h>

#include "model_test_util.h"

namespace zkv {
namespace {

using test::Text;

// Loads `config` (as network.yaml) against `rules` and returns both.
struct Loaded {
  // The file keeps a plain pointer to the rules. Holding them on the heap keeps that address valid
  // when Loaded is moved, and declaring the rules first means they are destroyed after the file.
  std::unique_ptr<TYAMLFile> rules = std::make_unique<TYAMLFile>();
  std::unique_ptr<TYAMLFile> file = std::make_unique<TYAMLFile>();
};

// The rules must be loaded and set before the configuration, because loading it is what matches
// its keys against them; the tests read RuleName without a further call.
Loaded LoadWithRules(const std::string& rules, const std::string& config) {
  Loaded l;
  l.rules->LoadFromText(rules, "configurator.yaml");
  l.file->SetRules(l.rules.get());
  l.file->LoadFromText(config, "network.yaml");
  return l;
}

// Both keys can claim "vlan1": the macro key by its literal and range, the plain key by its exact
// name. $PARENTMACRO in the visible name is replaced by what the macro took, so "vlan12" shows as
// "VLAN 12".
const std::string kVlanRules = Text({"network.yaml:", "  vlan$INT(1..4094):", "    cat_type: int",
                                     "    cat_visiblename: VLAN $PARENTMACRO", "  vlan1:", "    cat_nomacrocheck: yes",
                                     "    cat_type: str"});

struct MatchCase {
  const char* key;
  const char* ruleName;
  const char* macroValue;  // nullptr: no record
  const char* visibleName;
};

TEST(ProcessMacros, IntMacroWithRange) {
  const MatchCase cases[] = {
      {"vlan12", "vlan$INT(1..4094)", "12", "VLAN 12"},
      {"vlan4094", "vlan$INT(1..4094)", "4094", "VLAN 4094"},
      {"vlan007", "vlan$INT(1..4094)", "007", "VLAN 007"},  // tested as 7, kept as written
      {"vlan0", "vlan0", "0", ""},                          // one character: no zero taken off; below range
      {"vlan5000", "vlan5000", "5000", ""},
      {"vlanX", "vlanX", "X", ""},
      {"vlan", "vlan", nullptr, ""},
      {"xvlan12", "vlan$INT(1..4094)", "12", "VLAN 12"},  // the literal is found anywhere in the key
      {"vlan1", "vlan1", nullptr, ""},    // literal rules with cat_nomacrocheck win
  };
  // All keys go into one document as top-level nodes, so a match for one must not leak into the
  // next.
  std::string config;
  for (const MatchCase& c : cases) config += std::string(c.key) + ": 1\n";
  Loaded l = LoadWithRules(kVlanRules, config);
  for (const MatchCase& c : cases) {
    const TCatYAMLNestedObject* n = l.file->FindNode(c.key);
    ASSERT_NE(n, nullptr) << c.key;
    EXPECT_EQ(n->RuleName, c.ruleName) << c.key;
    if (c.macroValue == nullptr) {
      EXPECT_TRUE(n->Rule().Macros.empty()) << c.key;
    } else {
      // A macro record does not by itself mean a match. "vlan5000" lies outside 1..4094 and keeps
      // its own name as RuleName, yet it still carries a record with the value 5000.
      ASSERT_EQ(n->Rule().Macros.size(), 1u) << c.key;
      EXPECT_EQ(n->Rule().Macros[0].MacroValue, c.macroValue) << c.key;
      EXPECT_EQ(n->Rule().MacroPrefix, "vlan") << c.key;
    }
    EXPECT_EQ(n->Rule().VisibleName, c.visibleName) << c.key;
  }
  const TCatYAMLNestedObject* vlan12 = l.file->FindNode("vlan12");
  EXPECT_EQ(vlan12->CatType, "int");
  const TCatMacro& m = vlan12->Rule().Macros[0];
  EXPECT_EQ(m.Kind, "int");
  EXPECT_EQ(m.MacroText, "$INT(1..4094)");
  // Positions count from 1 and include both ends: "vlan" fills 1 to 4, and the 13 characters of
  // "$INT(1..4094)" fill 5 to 17.
  EXPECT_EQ(m.StartPos, 5);
  EXPECT_EQ(m.EndPos, 17);
  EXPECT_TRUE(m.HasRange);
  EXPECT_EQ(m.RangeMin, 1);
  EXPECT_EQ(m.RangeMax, 4094);
  EXPECT_TRUE(l.file->FindNode("vlan007")->Rule().Macros[0].HadLeadingZero);
  EXPECT_EQ(l.file->FindNode("vlan1")->CatType, "str");
  // Every (macro key, parent path) pair of the rules paths, once.
  l.file->ProcessMacros(l.file->FindNode("vlan12"));
  // The macro key itself gives the first pair. The two attributes below it share one parent path
  // and give the second, and the repeated ProcessMacros call adds none.
  ASSERT_EQ(l.file->MacroKeys().size(), 2u);
  EXPECT_EQ(l.file->MacroKeys()[0].RuleParentPath, "network.yaml");
  EXPECT_EQ(l.file->MacroKeys()[1].RuleParentPath, "network.yaml:vlan$INT(1..4094)");
}

TEST(ProcessMacros, OtherMacroKinds) {
  // The macro keys sit below the literal key "net", so the path "network.yaml:net" of the nodes'
  // parent occurs in the rules paths exactly as written. Macro matching below the top level
  // depends on that.
  Loaded l = LoadWithRules(Text({"network.yaml:", "  net:", "    port$PARENTMACRO:", "      cat_visiblename: Port $PARENTMACRO (uplink)",
                                 "    rx$REGEXP([0-9]+):", "      cat_type: int", "    if$SCRIPT(ifname):", "      cat_type: str",
                                 "    r$INT(1..5;step):", "      cat_type: int"}),
                           Text({"net:", "  port7: a", "  rxab: b", "  ifeth0: c", "  r3: d", "  r6: e"}));
  const TCatYAMLNestedObject* port = l.file->FindNode("net:port7");
  EXPECT_EQ(port->RuleName, "port$PARENTMACRO");
  EXPECT_EQ(port->Rule().Macros[0].Kind, "pm");
  // Only the marker is replaced; the text after it, " (uplink)", stays.
  EXPECT_EQ(port->Rule().VisibleName, "Port 7 (uplink)");
  const TCatYAMLNestedObject* rx = l.file->FindNode("net:rxab");
  EXPECT_EQ(rx->RuleName, "rx$REGEXP([0-9]+)");  // the pattern is not evaluated here
  const TCatYAMLNestedObject* ifs = l.file->FindNode("net:ifeth0");
  EXPECT_EQ(ifs->RuleName, "if$SCRIPT(ifname)");
  EXPECT_EQ(ifs->Rule().MacroPrefix, "if");
  EXPECT_EQ(ifs->Rule().Macros[0].ScriptName, "ifname");
  // The script is not asked whether the key fits: the rest of the key after "if" is recorded as
  // the value and the script's name is kept beside it.
  EXPECT_EQ(ifs->Rule().Macros[0].MacroValue, "eth0");
  EXPECT_EQ(l.file->FindNode("net:r3")->RuleName, "r$INT(1..5;step)");
  EXPECT_EQ(l.file->FindNode("net:r6")->RuleName, "r6");
  // The upper bound ends at the ';', so "1..5;step" reads as 1 to 5. That lets "r3" in and keeps
  // "r6" out, though "r6" still holds the parsed range.
  EXPECT_EQ(l.file->FindNode("net:r6")->Rule().Macros[0].RangeMax, 5);
}

TEST(ProcessMacros, GateAndNeedle) {
  // Any macro key whose parent path contains 'network.yaml:' may take a top-level
  // node: 'ports' holds the literal 'port' of a key one level down.
  Loaded deeper = LoadWithRules(Text({"network.yaml:", "  list:", "    port$PARENTMACRO:", "      cat_type: int"}),
                                "ports: 1\n");
  // The part of the key after the literal, "s", is acceptable to $PARENTMACRO, which asks for no
  // number.
  EXPECT_EQ(deeper.file->FindNode("ports")->RuleName, "port$PARENTMACRO");
  // A rules root spelled differently is found by attribute lookups but not used for macros.
  Loaded upper = LoadWithRules(Text({"NETWORK.YAML:", "  vlan$INT(1..4094):", "    cat_type: int"}), "vlan12: 1\n");
  EXPECT_EQ(upper.file->FindNode("vlan12")->RuleName, "vlan12");
  // Below a matched 'vlan12' the needle 'network.yaml:vlan12' does not occur in the rules paths.
  Loaded nested = LoadWithRules(Text({"network.yaml:", "  vlan$INT(1..4094):", "    port$INT:", "      cat_type: int"}),
                                Text({"vlan12:", "  port3: 1"}));
  EXPECT_EQ(nested.file->FindNode("vlan12")->RuleName, "vlan$INT(1..4094)");
  EXPECT_EQ(nested.file->FindNode("vlan12:port3")->RuleName, "port3");
  // A top-level macro key without children is not taken through its own path.
  Loaded bare = LoadWithRules(Text({"network.yaml:", "  vlan$INT(1..4094):"}), "vlan12: 1\n");
  EXPECT_EQ(bare.file->FindNode("vlan12")->RuleName, "vlan12");
}

TEST(ProcessMacros, MalformedKeysTerminateAndMatchNothing) {
  // The key is 10005 characters long and has ten thousand '$' before the one real macro, which
  // puts a search that starts again at each '$' to the test.
  const std::string longKey = "x" + std::string(10000, '$') + "$INT";
  for (const std::string& key : {std::string("vlan$INT(1..4"), std::string("if$SCRIPT(name"), std::string("rx$REGEXP"),
                                 std::string(")a$SCRIPT(b)"), std::string("a$INT$INT$SCRIPT"), std::string("$INT"), longKey}) {
    Loaded l = LoadWithRules("network.yaml:\n  " + key + ":\n    cat_type: int\n", "vlan12: 1\nif7: 2\nrx1: 3\na5: 4\n");
    // The node names begin with the literals of the broken keys, such as "vlan", "if", "rx" and
    // "a", so a half-parsed macro would have something to match.
    for (const char* name : {"vlan12", "if7", "rx1", "a5"}) {
      const TCatYAMLNestedObject* n = l.file->FindNode(name);
      ASSERT_NE(n, nullptr);
      // Without a match the node's own name serves as its rule name. Getting here at all shows
      // that parsing the key came to an end.
      EXPECT_EQ(n->RuleName, name) << key;
    }
  }
}

// A script host that answers with the script text it was given.
class EchoHost : public IScriptHost {
 public:
  // The answer strings together script text, executor and node name, so one comparison shows all
  // that the model passed in. The node may be null and then adds nothing.
  std::int32_t RunScript(TYAMLFile*, TYAMLFile*, TCatYAMLNestedObject* node, const std::string& text,
                         const TScriptProcessorParams& params, std::string& message,
                         std::vector<std::string>* compilerMessages) override {
    message = text + "|" + params.Executor + "|" + (node ? node->Name.str() : "");
    if (compilerMessages) compilerMessages->push_back("[Error] (1:1): none");
    ++runs;
    return 0;
  }
  // Counts the calls, which tells a script that returned nothing from one that was never run.
  int runs = 0;
};

TEST(NamedScripts, RunThroughTheInstalledHost) {
  EchoHost host;
  // The host has to be in place before the load, because the visible name of "eth0" comes from a
  // script that runs during it.
  InstallScriptHost(&host);
  Loaded l = LoadWithRules(Text({"network.yaml:", "  eth0:", "    cat_visiblename: $SCRIPT(caption)", "configurator:",
                                 "  scripts:", "    caption: '  begin end.  '", "    empty:"}),
                           Text({"eth0:", "  ip: 1"}));
  // Scripts run for visible names carry the executor "Configurator". The single quotes are part of
  // the value as read, so they and the blanks inside them reach the host.
  EXPECT_EQ(l.file->FindNode("eth0")->Rule().VisibleName, "'  begin end.  '|Configurator|eth0");
  std::string messages = "untouched";
  TCatYAMLNestedObject* ip = l.file->FindNode("eth0:ip");
  // The first parameter is the executor. The host's messages replace the earlier content of the
  // string, they are not added to it.
  EXPECT_EQ(l.file->RunNamedScript("caption", ip, {TText("Validator"), TText("x")}, &messages),
            "'  begin end.  '|Validator|ip");
  EXPECT_EQ(messages, "[Error] (1:1): none");
  const int before = host.runs;
  EXPECT_EQ(l.file->RunNamedScript("missing", ip, {TText("Validator"), TText()}, &messages), "");
  // A script that is not found still clears the messages, so the caller does not see those of the
  // previous run.
  EXPECT_EQ(messages, "");
  EXPECT_EQ(l.file->RunNamedScript("empty", ip, {TText("Validator"), TText()}), "");
  EXPECT_EQ(host.runs, before);  // nothing ran

  // The executor is "Customizator" on this way in. A text without a script call comes back
  // unchanged, but the node must exist: an unknown path gives "" even for plain text.
  EXPECT_EQ(l.file->ResolveScriptText("eth0:ip", "$SCRIPT(caption)"), "'  begin end.  '|Customizator|ip");
  EXPECT_EQ(l.file->ResolveScriptText("eth0:ip", "plain"), "plain");
  EXPECT_EQ(l.file->ResolveScriptText("eth0:nothing", "plain"), "");
  EXPECT_EQ(l.file->ResolveScriptText("eth0:ip", "$SCRIPT(missing)"), "");
  // The installed pointer refers to a local object, so it has to be cleared before the test
  // returns. The checks above are EXPECTs, which do not leave the test early.
  InstallScriptHost(nullptr);
}

// Blanks may stand between "$SCRIPT" and its parenthesis. A parenthesis before the marker does not
// count, and without a closing one there is no name.
TEST(ScriptNameIn, Table) {
  EXPECT_EQ(ScriptNameIn("$SCRIPT(abc)"), "abc");
  EXPECT_EQ(ScriptNameIn("x $SCRIPT (abc) y"), "abc");
  EXPECT_EQ(ScriptNameIn("$SCRIPT(abc"), "");
  EXPECT_EQ(ScriptNameIn("(a) $SCRIPT"), "");
  EXPECT_EQ(ScriptNameIn("no script"), "");
}

}  // namespace
}  // namespace zkv
