// zkv-cli script: what a named script or a script text sees of its node, what
// it hands back, and how compile errors, unknown nodes and the further files of
// the configuration set show up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace zkv::cli::testing {
namespace {

// These tests run the script command against small YAML files and read the JSON it prints. A
// script comes either by name from the rules (--name) or as text (--code), and runs at one node
// path of the configuration file. What the script does, a failed compile included, shows up in the
// JSON fields while the command still exits with 0; a non-zero exit code is kept for a wrong node
// path or wrong arguments. Each test builds its own Fixture, so an edit made by one script cannot
// reach another test.
constexpr const char* kConfig =
    "eth0:\n"
    "  ip: 10.0.0.2\n"
    "  mtu: 1500\n";

// The root ntp does not occur in kConfig, so an answer about it can only have come from this file.
constexpr const char* kOther =
    "ntp:\n"
    "  enabled: true\n"
    "  poll_interval: 64\n";

// Scripts are block scalars whose lines the host joins into one, so they use
// block comments only.
constexpr const char* kRules =
    "configurator:\n"
    "  scripts:\n"
    "    echo: |\n"
    "      { Everything the host hands a script, in one message. }\n"
    "      begin\n"
    "        CatReturn(CatGetExecutor + '|' + CatGetCheckingValue + '|' + CatGetCurrentPath + '|' +\n"
    "          CatGetCurrentValue);\n"
    "        CatReturnErrorCode(7);\n"
    "        CatNeedComponentsRedraw;\n"
    "      end.\n"
    "    silent: |\n"
    "      begin\n"
    "        WriteDebugLog('ran');\n"
    "      end.\n"
    "    broken: |\n"
    "      begin\n"
    "        Undeclared := 1;\n"
    "      end.\n";

// The member order matters: members are initialised in declaration order and the three paths are
// made by dir.Write, so dir has to stay first. The file names matter too, because the
// ConfigurationSet scripts ask for network.yaml and system.yaml by name.
struct Fixture {
  TempDir dir;
  std::string rules = dir.Write("configurator.yaml", kRules);
  std::string config = dir.Write("network.yaml", kConfig);
  std::string other = dir.Write("system.yaml", kOther);
};

// Matches a whole array element, not a part of one, so "Script return: " is not satisfied by a
// line that has a message after it.
bool Contains(const nlohmann::json& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ScriptCommand, PrintsEveryFieldInOrder) {
  Fixture f;
  const CliRun run = RunCli({"script", f.rules, f.config, "eth0:mtu", "--name", "silent"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // ordered_json keeps the keys as they were printed; the default nlohmann::json sorts them by
  // name, which would hide a change of order.
  const auto ordered = nlohmann::ordered_json::parse(run.out);
  std::vector<std::string> keys;
  for (const auto& [key, value] : ordered.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Result", "ReturnMessage", "CompilerMessages", "NeedComponentsRedraw",
                                            "DebugLog", "Text"}));
}

// One run of a script from kRules at eth0:mtu, with the JSON fields it has to produce.
struct NamedCase {
  std::string name;
  std::vector<std::string> options;  // after RULES FILE NODEPATH
  int result;
  std::string returnMessage;
  bool redraw;
  std::string returnLine;  // the debug log's "Script return: " line
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const NamedCase& c, std::ostream* os) { *os << c.name; }

class NamedScript : public ::testing::TestWithParam<NamedCase> {};

TEST_P(NamedScript, HandsBackResultMessageAndRedraw) {
  const NamedCase& c = GetParam();
  Fixture f;
  std::vector<std::string> args{"script", f.rules, f.config, "eth0:mtu"};
  // The options follow the three positional arguments, so a row lists only what differs from the
  // common command line.
  args.insert(args.end(), c.options.begin(), c.options.end());
  const CliRun run = RunCli(args);
  // Exit code 0 is expected even for the rows whose script sets 7 with CatReturnErrorCode: that
  // number travels in Result, not in the exit code.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = run.Json();
  EXPECT_EQ(doc["Result"], c.result);
  EXPECT_EQ(doc["ReturnMessage"], c.returnMessage);
  EXPECT_EQ(doc["CompilerMessages"], nlohmann::json::array());
  EXPECT_EQ(doc["NeedComponentsRedraw"], c.redraw);
  // Only this line is looked for, because the log holds others as well, such as the executor line
  // and the "ran" that silent writes.
  EXPECT_TRUE(Contains(doc["DebugLog"], c.returnLine)) << doc["DebugLog"].dump();
}

// The echo script joins executor, checked value, path and current value with '|'. Without options
// that is "Configurator||eth0:mtu|1500", the empty second field being the missing --value. With
// --value 9000 the second field changes while the last stays 1500, so the value being checked does
// not replace the one in the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedScript,
    ::testing::Values(
        NamedCase{"DefaultExecutorEmptyValue", {"--name", "echo"}, 7, "Configurator||eth0:mtu|1500", true,
                  "Script return: Configurator||eth0:mtu|1500"},
        NamedCase{"ExecutorAndValueGiven",
                  {"--name", "echo", "--executor", "Validator", "--value", "9000"},
                  7,
                  "Validator|9000|eth0:mtu|1500",
                  true,
                  "Script return: Validator|9000|eth0:mtu|1500"},
        // A script that never calls CatReturn hands back the message it found.
        NamedCase{"MessageCarriedThrough", {"--name", "silent", "--message", "kept"}, 0, "kept", false,
                  "Script return: kept"},
        NamedCase{"NoMessageGiven", {"--name", "silent"}, 0, "", false, "Script return: "}),
    CaseName{});

// A name that is not under configurator:scripts runs nothing and hands back
// an empty message, whatever the host held before.
TEST(ScriptCommand, UnknownScriptRunsNothing) {
  Fixture f;
  const CliRun run = RunCli({"script", f.rules, f.config, "eth0:mtu", "--name", "nothing", "--message", "kept"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = run.Json();
  EXPECT_EQ(doc["Result"], 0);
  EXPECT_EQ(doc["ReturnMessage"], "");
  // Not even the executor and return lines appear, unlike a run of silent.
  EXPECT_EQ(doc["DebugLog"], nlohmann::json::array());
}

TEST(ScriptCommand, DebugLogNamesTheExecutorAndKeepsScriptLines) {
  Fixture f;
  const CliRun run =
      RunCli({"script", f.rules, f.config, "eth0:mtu", "--name", "silent", "--executor", "Customizator"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole array is compared, which fixes the order: the script's own lines first, then the
  // executor, then the returned message.
  EXPECT_EQ(run.Json()["DebugLog"], (nlohmann::json{"ran", "Script Executor: Customizator", "Script return: "}));
}

TEST(ScriptCommand, CodeChangesTheFileThatIsPrinted) {
  Fixture f;
  // The path given is eth0, yet the script reaches eth0:mtu by its full path. CatReturn comes last
  // so that it reads mtu after the edit.
  const CliRun run = RunCli({"script", f.rules, f.config, "eth0", "--code",
                             "begin CatEditObject('eth0:mtu', '', '9000'); "
                             "CatAddObject('eth0', 'gateway', '10.0.0.1', False); "
                             "CatReturn(CatGetParamValue('eth0:mtu')); end."});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = run.Json();
  EXPECT_EQ(doc["Result"], 0);
  // 9000 rather than 1500 shows that a script sees its own edits during the same run.
  EXPECT_EQ(doc["ReturnMessage"], "9000");
  // The text is written anew, not copied: the input has bare \n line ends and no markers, the
  // output has \r\n, a "---" and "..." frame and a space after "eth0:". The added gateway goes
  // behind the existing children.
  EXPECT_EQ(doc["Text"], "---\r\neth0: \r\n  ip: 10.0.0.2\r\n  mtu: 9000\r\n  gateway: 10.0.0.1\r\n...\r\n");
}

TEST(ScriptCommand, CompileErrorOfCodeAndOfNamedScript) {
  Fixture f;
  // The same faulty statement is tried by both routes, as text and as a named script, and both
  // must report it alike.
  const std::vector<std::vector<std::string>> runs{
      {"script", f.rules, f.config, "eth0:ip", "--code", "begin Undeclared := 1; end."},
      {"script", f.rules, f.config, "eth0:ip", "--name", "broken"},
  };
  for (const auto& args : runs) {
    const CliRun run = RunCli(args);
    ASSERT_EQ(run.exitCode, 0) << args.back() << run.err;
    const auto doc = run.Json();
    // -1 sets a failed compile apart from the 0 of a script that ran without setting a code.
    EXPECT_EQ(doc["Result"], -1) << args.back();
    ASSERT_FALSE(doc["CompilerMessages"].empty()) << args.back();
    const std::string first = doc["CompilerMessages"][0];
    EXPECT_NE(first.find("Undeclared"), std::string::npos) << first;
    // The file is printed unchanged.
    EXPECT_EQ(doc["Text"], "---\r\neth0: \r\n  ip: 10.0.0.2\r\n  mtu: 1500\r\n...\r\n");
    const auto& log = doc["DebugLog"];
    // The checks below index the first two and the last two lines; with at least four entries
    // these are separate lines and no index runs past the end.
    ASSERT_GE(log.size(), 4u) << log.dump();
    EXPECT_EQ(log[0], "Script Executor: Configurator");
    // rfind with start 0 can match only at the beginning, so this is a prefix test. The spelling
    // has to equal what the command prints.
    EXPECT_EQ(log[1].get<std::string>().rfind("Compiller Erros: ", 0), 0u) << log[1];
    EXPECT_NE(log[1].get<std::string>().find("Undeclared"), std::string::npos) << log[1];
    // The executor line is expected a second time, right before the return line that closes the
    // log.
    EXPECT_EQ(log[log.size() - 2], "Script Executor: Configurator");
    EXPECT_EQ(log.back(), "Script return: ");
  }
}

TEST(ScriptCommand, UnknownNodePathIsExitOne) {
  Fixture f;
  // A missing child, a missing root, a path wrong only in its letter case and an empty path; the
  // third shows that paths are case-sensitive.
  for (const std::string path : {"eth0:gateway", "eth1", "ETH0:MTU", ""}) {
    const CliRun run = RunCli({"script", f.rules, f.config, path, "--code", "begin end."});
    EXPECT_EQ(run.exitCode, 1) << path;
    // Nothing may reach standard output, so a caller never takes a failed lookup for a JSON
    // result.
    EXPECT_EQ(run.out, "") << path;
    EXPECT_NE(run.err.find("no node at path '" + path + "'"), std::string::npos) << path << ": " << run.err;
  }
}

TEST(ScriptCommand, UsageErrorsAreExitTwo) {
  Fixture f;
  // In order: neither --name nor --code, both at once, then a missing rules file, a missing
  // configuration file and a missing --with file.
  const std::vector<std::vector<std::string>> runs{
      {"script", f.rules, f.config, "eth0"},
      {"script", f.rules, f.config, "eth0", "--name", "echo", "--code", "begin end."},
      {"script", f.dir.PathOf("missing.yaml"), f.config, "eth0", "--code", "begin end."},
      {"script", f.rules, f.dir.PathOf("missing.yaml"), "eth0", "--code", "begin end."},
      {"script", f.rules, f.config, "eth0", "--code", "begin end.", "--with", f.dir.PathOf("missing.yaml")},
  };
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const CliRun run = RunCli(runs[i]);
    EXPECT_EQ(run.exitCode, 2) << i;
    EXPECT_FALSE(run.err.empty()) << i;
  }
}

// A script text run at eth0, with or without system.yaml loaded beside the main file.
struct SetCase {
  std::string name;
  std::string code;
  bool withOther;
  std::string returnMessage;
};
// Test lists name a case by its name rather than by its bytes.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class ConfigurationSet : public ::testing::TestWithParam<SetCase> {};

// The CatGetSubObjects functions look files up by name among the loaded set:
// FILE itself and every --with file.
TEST_P(ConfigurationSet, WithFilesAreVisibleByName) {
  const SetCase& c = GetParam();
  Fixture f;
  std::vector<std::string> args{"script", f.rules, f.config, "eth0", "--code", c.code};
  if (c.withOther) {
    args.push_back("--with");
    args.push_back(f.other);
  }
  const CliRun run = RunCli(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = run.Json();
  // Checked before the message so that a script that did not compile is recognised as such, not as
  // a wrong lookup.
  EXPECT_EQ(doc["CompilerMessages"], nlohmann::json::array());
  EXPECT_EQ(doc["ReturnMessage"], c.returnMessage);
}

// Names and values come back joined by commas without spaces. A count of -1 means the file is not
// in the set, which keeps it apart from an object without children. The brackets in the last row
// prove that CatReturn ran: "[]" is an empty value, while a bare empty message could also come
// from a script that never returned one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationSet,
    ::testing::Values(
        SetCase{"NamesInWithFile", "begin CatReturn(CatGetSubObjectsNames('ntp', 'system.yaml')); end.", true,
                "enabled,poll_interval"},
        SetCase{"ValuesInWithFile", "begin CatReturn(CatGetSubObjectsValues('ntp', 'system.yaml')); end.", true,
                "true,64"},
        SetCase{"CountInWithFile",
                "begin CatReturn(IntToStr(CatGetSubObjectsCount('ntp', 'system.yaml'))); end.", true, "2"},
        SetCase{"OwnFileIsInTheSet", "begin CatReturn(CatGetSubObjectsNames('eth0', 'network.yaml')); end.", false,
                "ip,mtu"},
        SetCase{"WithoutWithTheFileIsMissing",
                "begin CatReturn(IntToStr(CatGetSubObjectsCount('ntp', 'system.yaml'))); end.", false, "-1"},
        // Path functions other than CatGetSubObjects... read FILE only.
        SetCase{"ParamValueReadsFileOnly", "begin CatReturn('[' + CatGetParamValue('ntp:poll_interval') + ']'); end.",
                true, "[]"}),
    CaseName{});

}  // namespace
}  // namespace zkv::cli::testing
