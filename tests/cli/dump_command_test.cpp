// zkv-cli dump: the JSON document, its exit codes and its error lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"

namespace zkv::cli::testing {
namespace {

// Runs the dump command through RunCli, mostly on YAML text written into a TempDir, and checks the
// exit code, standard output and standard error of the returned CliRun. Where the document
// matters, run.Json() parses it and NodesByPath turns the Roots tree into a lookup by path such as
// eth0:ip. Three tests share kNetwork, so a change to its lines or their order moves the paths,
// child indexes and values they expect. DumpExit runs a table of command lines for exit codes and
// messages.
constexpr const char* kNetwork =
    "# uplink\n"
    "eth0:\n"
    "  ip: 10.0.0.2 # static\n"
    "  name: \"wan port\"\n"
    "  dns:\n"
    "  - 1.1.1.1\n"
    "  - 8.8.8.8\n"
    "  note: |\n"
    "    first\n"
    "    second\n"
    "servers:\n"
    "- name: a\n"
    "  port: 1\n"
    "- name: b\n"
    "  port: 2\n";

TEST(DumpCommand, PrintsFileFieldsPathListAndCollections) {
  TempDir dir;
  const std::string file = dir.Write("network.yaml", kNetwork);
  const CliRun run = RunCli({"dump", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = run.Json();

  // nlohmann's default json type sorts object keys, so the order of the printed keys can only be
  // seen through ordered_json, parsed again from the raw output.
  const auto ordered = nlohmann::ordered_json::parse(run.out);
  std::vector<std::string> keys;
  for (const auto& [key, value] : ordered.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"result", "FileName", "Directory", "PathList", "Collections", "Kept", "Roots"}));
  EXPECT_EQ(doc["Kept"], nlohmann::json::array());
  EXPECT_EQ(doc["result"], 0);
  EXPECT_EQ(doc["FileName"], "network.yaml");
  EXPECT_EQ(doc["Directory"], file.substr(0, file.size() - std::string("network.yaml").size()));

  // Collection members carry their item's id; compare with it taken out.
  const auto& collections = doc["Collections"];
  ASSERT_EQ(collections.size(), 2u);
  // Plain paths come first, in file order; the comment line and the two dns entries add none. The
  // loop then appends the members item by item.
  std::vector<std::string> expectedPaths{"eth0", "eth0:ip", "eth0:name", "eth0:dns", "eth0:note", "servers"};
  for (std::size_t i = 0; i < 2; ++i) {
    // The ids are taken from the output rather than fixed here; an Id of 7 makes the expected
    // member servers:name(7).
    const std::string id = "(" + std::to_string(collections[i]["Id"].get<int>()) + ")";
    EXPECT_EQ(collections[i]["FirstItemLine"], i == 0 ? "- name: a" : "- name: b");
    EXPECT_EQ(collections[i]["Members"], (nlohmann::json{"servers:name" + id, "servers:port" + id}));
    expectedPaths.push_back("servers:name" + id);
    expectedPaths.push_back("servers:port" + id);
  }
  EXPECT_EQ(doc["PathList"].get<std::vector<std::string>>(), expectedPaths);
}

// Lines outside the layouts the model reads are listed by number.
TEST(DumpCommand, ListsKeptLines) {
  TempDir dir;
  const CliRun run = RunCli({"dump", dir.Write("mixed.yaml", "a:\n  l: [1,\n    2]\n  b: 1\n---\nc: 2\n")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.Json()["Kept"], (nlohmann::json{3, 5}));
}

TEST(DumpCommand, NodeCarriesEveryFieldInOrder) {
  TempDir dir;
  const CliRun run = RunCli({"dump", dir.Write("network.yaml", kNetwork)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = run.Json();
  // The first child of eth0 (the root after the comment), read with its key order kept.
  const auto ordered = nlohmann::ordered_json::parse(run.out);
  const auto& ip = ordered["Roots"][1]["Children"][0];
  ASSERT_EQ(ip["Path"], "eth0:ip");
  std::vector<std::string> keys;
  for (const auto& [key, value] : ip.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "Path",        "Name",          "RuleName",     "Value",       "RawValue",     "CatType",
                      "RequiredWords", "OnChange",    "OnCheck",      "Mask",        "MacroPrefix",  "Hint",
                      "HasRequiredWords", "IsArray",  "IsBlock",      "VisibleName", "Visible",      "ReadOnly",
                      "Required",    "CollectionKey", "Comment",      "IconIndex",   "InCollection", "CollectionIds",
                      "AllowAdd",    "Macros",        "Children"}));
  // The first root holds the comment line and has no name.
  EXPECT_EQ(doc["Roots"][0]["Comment"], "# uplink");
  EXPECT_EQ(doc["Roots"][0]["Name"], "");
}

TEST(DumpCommand, NodeValuesAsRead) {
  TempDir dir;
  const CliRun run = RunCli({"dump", dir.Write("network.yaml", kNetwork)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto nodes = NodesByPath(run.Json()["Roots"]);
  struct Case {
    const char* path;
    const char* field;
    nlohmann::json expected;
  };
  // No rules are passed, so type var, visible, not read-only, required and icon -1 are what an
  // entry has without them. Value loses the quotes that RawValue keeps, and the dash items of dns
  // are joined with commas. servers also holds dash items, but they are mappings and form
  // collections, so it is not an array.
  const Case cases[] = {
      {"eth0", "Name", "eth0"},
      {"eth0:ip", "Value", "10.0.0.2"},
      {"eth0:ip", "Comment", "# static"},
      {"eth0:ip", "CatType", "var"},
      {"eth0:ip", "Visible", true},
      {"eth0:ip", "ReadOnly", false},
      {"eth0:ip", "Required", true},
      {"eth0:ip", "IconIndex", -1},
      {"eth0:name", "Value", "wan port"},
      {"eth0:name", "RawValue", "\"wan port\""},
      {"eth0:dns", "IsArray", true},
      {"eth0:dns", "Value", "1.1.1.1,8.8.8.8"},
      {"eth0:note", "IsBlock", true},
      {"servers", "IsArray", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(nodes.count(c.path)) << c.path;
    EXPECT_EQ(nodes.at(c.path)[c.field], c.expected) << c.path << " " << c.field;
  }
  EXPECT_NE(nodes.at("eth0:note")["Value"].get<std::string>().find("second"), std::string::npos);

  // Both keys of an item are children of the owner, marked as members of that item.
  const auto& servers = nodes.at("servers");
  // Two items of two keys give four children in file order, with no node for an item itself; index
  // 3 below is therefore the port of the second item.
  ASSERT_EQ(servers["Children"].size(), 4u);
  for (const auto& member : servers["Children"]) {
    EXPECT_TRUE(member["InCollection"]) << member["Path"];
    EXPECT_FALSE(member["CollectionKey"].get<std::string>().empty()) << member["Path"];
  }
  EXPECT_EQ(servers["Children"][3]["Value"], "2");
}

TEST(DumpCommand, RulesGiveAttributesAndAddOptions) {
  TempDir dir;
  // The top key is the name of the file dumped below, and the keys under it follow that file's own
  // nesting. cat_allowadd sits beside ip under eth0 but describes an entry that can be added, so
  // it shows up in AllowAdd of eth0.
  const std::string rules = dir.Write("configurator.yaml",
                                      "net.yaml:\n"
                                      "  eth0:\n"
                                      "    cat_allowadd:\n"
                                      "      vlan:\n"
                                      "        name: vlan$INT\n"
                                      "        paramname: VLAN\n"
                                      "        cat_type: int\n"
                                      "        cat_defval: 1\n"
                                      "        addasnode: false\n"
                                      "        doonclick: AddVlan\n"
                                      "        cat_hint: VLAN id\n"
                                      "    ip:\n"
                                      "      cat_type: ip\n"
                                      "      cat_hint: Address\n"
                                      "      cat_readonly: true\n"
                                      "      cat_iconindex: 4\n");
  const std::string file = dir.Write("net.yaml", "eth0:\n  ip: 10.0.0.2\n");
  const CliRun run = RunCli({"dump", file, "--rules", rules});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto nodes = NodesByPath(run.Json()["Roots"]);
  const auto& ip = nodes.at("eth0:ip");
  EXPECT_EQ(ip["CatType"], "ip");
  EXPECT_EQ(ip["Hint"], "Address");
  EXPECT_EQ(ip["ReadOnly"], true);
  EXPECT_EQ(ip["IconIndex"], 4);
  // DefVal is the string 1 although the rule writes a bare number, while AddAsNode becomes a
  // boolean. NamePrefix has no key in the rules: it is the part of the name before $INT, so
  // vlan$INT gives vlan.
  const nlohmann::json expectedOption = {
      {"Name", "vlan$INT"},    {"ParamName", "VLAN"}, {"CatType", "int"},     {"DefVal", "1"},
      {"AddAsNode", false},    {"DoOnClick", "AddVlan"}, {"Hint", "VLAN id"}, {"NamePrefix", "vlan"}};
  // array() is spelled out because braces around a single json value may copy that value instead
  // of wrapping it in an array, depending on the compiler.
  EXPECT_EQ(nodes.at("eth0")["AllowAdd"], nlohmann::json::array({expectedOption}));
}

TEST(DumpCommand, InvalidUtf8IsPrintedAsReplacementCharacter) {
  TempDir dir;
  // The literal is split after \xff because a hex escape takes in every hex digit that follows,
  // and the e of ey is one.
  const CliRun run = RunCli({"dump", dir.Write("bad.yaml", "k\xff" "ey: va\xc3lue\xe2\x82\n")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = run.Json();
  const std::string fffd = "\xef\xbf\xbd";
  EXPECT_EQ(doc["PathList"][0], "k" + fffd + "ey");
  // The lone lead byte c3 gives one replacement character; the cut sequence e2 82 at the end of
  // the line gives one for both bytes, not two.
  EXPECT_EQ(doc["Roots"][0]["Value"], "va" + fffd + "lue" + fffd);
}

TEST(DumpCommand, DeepTreeDoesNotOverflow) {
  std::string text;
  // Line i is indented by i spaces, so each key is the child of the one above and the chain is
  // 3000 levels deep. Building, printing or freeing such a tree with one call per level is what
  // could exhaust the stack.
  for (int i = 0; i < 3000; ++i) text += std::string(static_cast<std::size_t>(i), ' ') + "k" + std::to_string(i) + ":\n";
  TempDir dir;
  const CliRun run = RunCli({"dump", dir.Write("deep.yaml", text)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.Json()["PathList"].size(), 3000u);
}

struct ExitCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the fixture file, "@@" for a missing one
  const char* content;
  int exitCode;
  const char* errorPart;  // expected in standard error; empty: nothing printed there
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class DumpExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(DumpExit, ExitCodeAndMessage) {
  const ExitCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.Write("f.yaml", c.content);
  const std::string missing = dir.PathOf("missing.yaml");
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(a == "@" ? file : a == "@@" ? missing : a);
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  if (*c.errorPart == '\0') {
    EXPECT_EQ(run.err, "");
  } else {
    std::string expected = c.errorPart;
    // The temporary path is not known when the table is built, so the first @@ in the message is
    // swapped for it here.
    if (const auto at = expected.find("@@"); at != std::string::npos) expected.replace(at, 2, missing);
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  }
}

// Code 1 stands for input that cannot be opened or gives no root, code 2 for a command line that
// cannot be used. NoRoot is silent on standard error: its load code goes into the JSON, as
// NoRootStillPrintsTheLoadCode checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, DumpExit,
    ::testing::Values(
        ExitCase{"Loaded", {"dump", "@"}, "a: 1\n", 0, ""},
        ExitCase{"NoRoot", {"dump", "@"}, "", 1, ""},
        ExitCase{"MissingFile", {"dump", "@@"}, "", 1, "cannot open @@: No such file or directory\n"},
        ExitCase{"MissingRules", {"dump", "@", "--rules", "@@"}, "a: 1\n", 1,
                 "cannot open @@: No such file or directory\n"},
        ExitCase{"NoFileArgument", {"dump"}, "", 2, "FILE"},
        ExitCase{"UnknownOption", {"dump", "@", "--bogus"}, "a: 1\n", 2, "--bogus"},
        ExitCase{"NoCommand", {}, "", 2, "subcommand"}),
    CaseName());

TEST(DumpCommand, NoRootStillPrintsTheLoadCode) {
  TempDir dir;
  const CliRun run = RunCli({"dump", dir.Write("empty.yaml", "")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.Json()["result"], -2);
}

TEST(DumpCommand, DirectoryIsReportedWithItsReason) {
  TempDir dir;
  // The empty name gives the temporary folder itself. On Linux a directory can be opened for
  // reading and the failure comes with the first read, so it needs a check apart from the missing
  // file.
  const std::string folder = dir.PathOf("");
  const CliRun run = RunCli({"dump", folder});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "cannot open " + folder + ": Is a directory\n");
  EXPECT_EQ(run.out, "");
}

// A caption taken from a script must be filled in by every command that reads
// with rules, as the window fills it, not only by script and validate.
TEST(DumpCommand, RunsScriptsOfTheRulesWhileLoading) {
  TempDir dir;
  const std::string rules = dir.Write("configurator.yaml",
                                      "net.yaml:\n"
                                      "  eth0:\n"
                                      "    cat_visiblename: $SCRIPT(caption)\n"
                                      "configurator:\n"
                                      "  scripts:\n"
                                      "    caption: \"begin CatReturn('Port ' + CatGetCurrentPath); end.\"\n");
  const std::string file = dir.Write("net.yaml", "eth0:\n  ip: 10.0.0.1\n");
  const CliRun run = RunCli({"dump", file, "--rules", rules});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto nodes = NodesByPath(run.Json()["Roots"]);
  ASSERT_TRUE(nodes.count("eth0")) << run.out;
  // The script joins 'Port ' with the current path, so the result also shows that eth0 was the
  // current node while it ran.
  EXPECT_EQ(nodes.at("eth0")["VisibleName"], "Port eth0");
}

}  // namespace
}  // namespace zkv::cli::testing
