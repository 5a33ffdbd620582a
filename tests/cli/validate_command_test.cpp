// zkv-cli validate: the headless check of a configuration before it is sent,
// for one file against a rules file and for a whole folder.
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace zkv::cli::testing {
namespace {

// The validate command is run on small files written for each test and on the example folders of
// the source tree. Given a rules file and a configuration file it prints path and text separated
// by a tab, one line per error; given a folder it puts the file name in front. With --json the
// same errors are grouped by path. Exit code 0 means no errors, 1 that errors were found, and 2
// that the arguments or files could not be used. These rules describe only two errors with a text,
// so others print an empty one.
const std::string kRules =
    "network.yaml:\n"
    "  net:\n"
    "    cat_parameters: mtu,ip\n"
    "    mtu:\n"
    "      cat_type: int\n"
    "      cat_range: 576,9216\n"
    "      cat_required: true\n"
    "    ip:\n"
    "      cat_type: ip\n"
    "      cat_required: false\n"
    "configurator:\n"
    "  validatorerr:\n"
    "    range:\n"
    "      code: 2\n"
    "      text: $PARAMPATH: $PARAMVAL outside $MIN..$MAX\n"
    "    unknown:\n"
    "      code: 22\n"
    "      text: $PARAMPATH: unknown $ERRSTR\n";

// The configuration is written as network.yaml, the name that heads kRules. dir is declared first
// because both paths are made through it.
struct Fixture {
  TempDir dir;
  std::string rules = dir.Write("configurator.yaml", kRules);
  std::string file;
  explicit Fixture(const std::string& config) : file(dir.Write("network.yaml", config)) {}
};

TEST(ValidateCommand, ValidFileGivesNoOutput) {
  Fixture f("net:\n  mtu: 1500\n  ip: 10.0.0.1\n");
  const CliRun run = RunCli({"validate", f.rules, f.file});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(ValidateCommand, OneLinePerError) {
  // ip has a template-less error (6): its line has an empty text.
  Fixture f("net:\n  mtu: 100\n  ip: x\n  speed: 10\n");
  const CliRun run = RunCli({"validate", f.rules, f.file});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // The parent's own error comes before those of its children. The texts are the templates of
  // kRules filled in: for mtu, $PARAMVAL is 100 and $MIN..$MAX is 576..9216, from cat_range. The
  // unknown speed is reported once by net, with its name as $ERRSTR, and twice more at its own
  // path.
  EXPECT_EQ(run.out,
            "net\tnet: unknown speed\n"
            "net:mtu\tnet:mtu: 100 outside 576..9216\n"
            "net:ip\t\n"
            "net:speed\t\n"
            "net:speed\t\n");  // 29 and 23: no rule describes it
}

TEST(ValidateCommand, ChosenPathsAndJson) {
  Fixture f("net:\n  mtu: 100\n  ip: x\n");
  CliRun run = RunCli({"validate", f.rules, f.file, "net:ip", "net"});
  EXPECT_EQ(run.exitCode, 1);
  // Naming net checks only net itself, not its children: the bad mtu of 100 is not reported
  // because its path was not asked for.
  EXPECT_EQ(run.out, "net:ip\t\n");
  run = RunCli({"validate", "--json", f.rules, f.file, "net:mtu", "net", "net:nothing"});
  EXPECT_EQ(run.exitCode, 1);
  // A path without errors, here net, gets no entry at all. A path that does not exist is an error
  // in itself, with an empty text since no template describes it.
  EXPECT_EQ(run.Json(), nlohmann::json::parse(R"([{"path":"net:mtu","errors":["net:mtu: 100 outside 576..9216"]},
                                                  {"path":"net:nothing","errors":[""]}])"));
  run = RunCli({"validate", "--json", f.rules, f.file, "net"});
  EXPECT_EQ(run.exitCode, 0);
  // Without errors the output is still valid JSON, an empty array, where the plain form prints
  // nothing.
  EXPECT_EQ(run.Json(), nlohmann::json::array());
}

TEST(ValidateCommand, UsageAndLoadErrors) {
  Fixture f("net:\n  mtu: 1500\n");
  TempDir other;
  // An empty rules file can be opened but not loaded, which gives a message of its own, different
  // from that for a missing file.
  const std::string noRoot = other.Write("configurator.yaml", "");
  struct Case {
    std::vector<std::string> args;
    const char* err;  // a part of standard error
  };
  // A single argument is taken as a folder or project, two as rules and configuration. The first
  // row's empty text is found in every string, so for it only the exit code and the empty standard
  // output count.
  const Case cases[] = {
      {{"validate"}, ""},
      {{"validate", f.file}, "is not a project file"},
      {{"validate", f.rules, other.PathOf("missing.yaml")}, "cannot open"},
      {{"validate", other.PathOf("missing.yaml"), f.file}, "cannot open"},
      {{"validate", noRoot, f.file}, "cannot load rules"},
      {{"validate", other.PathOf("no-such-folder")}, "neither a folder nor a project file"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args.back();
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.args.back();
  }
}

TEST(ValidateCommand, FolderPrefixesTheFileName) {
  TempDir dir;
  // In folder mode the rules are taken from the configurator.yaml lying in that folder.
  dir.Write("configurator.yaml", kRules);
  dir.Write("network.yaml", "net:\n  mtu: 100\n");
  dir.Write("notes.txt", "net:\n  mtu: 1\n");  // not a YAML file: not loaded
  CliRun run = RunCli({"validate", dir.PathOf("")});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out, "network.yaml\tnet:mtu\tnet:mtu: 100 outside 576..9216\n");
  run = RunCli({"validate", "--json", dir.PathOf("")});
  // The JSON form names the file in a field of its own, so path stays the same as in a single-file
  // run.
  EXPECT_EQ(run.Json(), nlohmann::json::parse(
                            R"([{"file":"network.yaml","path":"net:mtu","errors":["net:mtu: 100 outside 576..9216"]}])"));
}

// A file's texts are whoever wrote it: an escape sequence in them must not
// act on the terminal, nor a line break forge a row.
TEST(ValidateCommand, TheFilesTextsReachTheTerminalEscaped) {
  TempDir dir;
  dir.Write("configurator.yaml", kRules);
  // The key carries a sequence that sets the window title and one that clears the screen. It is an
  // unknown parameter, so $ERRSTR brings it into the printed text.
  dir.Write("network.yaml", "net:\n  mtu: 100\n  sp\x1b]0;owned\x07\x1b[2Jed: 10\n");
  const CliRun run = RunCli({"validate", dir.PathOf("")});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.out.find("net: unknown sp\\x1b]0;owned\\x07\\x1b[2Jed\n"), std::string::npos) << run.out;
  // The cast is needed where char is signed: a byte of 0x80 or more would otherwise be negative
  // and fail the comparison.
  for (const char c : run.out) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') << int(c);
}

TEST(ValidateCommand, DemoConfigurationIsClean) {
  const CliRun run = RunCli({"validate", std::string(ZKV_SOURCE_DIR) + "/examples/demo"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(ValidateCommand, BrokenDemoReportsEachFault) {
  const CliRun run = RunCli({"validate", std::string(ZKV_SOURCE_DIR) + "/examples/broken"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // The whole report is compared, so the order counts as well: network, services, system. Both
  // services on port 443 are reported, not just the second. speed again gets one line from its
  // parent and two at its own path, as in OneLinePerError, but these rules have a text for each.
  EXPECT_EQ(run.out,
      "network.yaml\tinterfaces:eth0\tКонфигурация network.yaml, объект interfaces:eth0 - параметры, не предусмотренные правилами - speed\n"
      "network.yaml\tinterfaces:eth0:mtu\tКонфигурация network.yaml, параметр interfaces:eth0:mtu - значение 20000 вне допустимого диапазона 576..9216\n"
      "network.yaml\tinterfaces:eth0:speed\tОбъект interfaces:eth0:speed не описан в правилах устройства\n"
      "network.yaml\tinterfaces:eth0:speed\tКонфигурация network.yaml - параметр interfaces:eth0:speed не описан в правилах устройства\n"
      "network.yaml\tinterfaces:eth0:vlans:vlan20:id\tПараметр interfaces:eth0:vlans:vlan20:id - идентификатор VLAN 21 не совпадает с номером в имени объекта\n"
      "network.yaml\tinterfaces:eth1\tКонфигурация network.yaml, объект interfaces:eth1 - отсутствуют обязательные параметры - mask\n"
      "network.yaml\tinterfaces:eth1:ip\tКонфигурация network.yaml, параметр interfaces:eth1:ip - «172.16.0.300» не является IP-адресом узла\n"
      "services.yaml\tservices:web:port\tПараметр services:web:port - порт 443 уже занят другой службой\n"
      "services.yaml\tservices:modbus:port\tПараметр services:modbus:port - порт 443 уже занят другой службой\n"
      "services.yaml\tservices:modbus:allowed_units\tКонфигурация services.yaml, список services:modbus:allowed_units - элемент 1 («seven») не является целым числом\n"
      "services.yaml\tservices:snmp:agent_address\tКонфигурация services.yaml, параметр services:snmp:agent_address - «0.0.0.0» не является адресом с портом (адрес:порт)\n"
      "system.yaml\tntp:enabled\tКонфигурация system.yaml, параметр ntp:enabled - «maybe» не является логическим значением (true, false, yes, no)\n"
      "system.yaml\tntp:poll_interval\tКонфигурация system.yaml, параметр ntp:poll_interval - значение 5000 вне допустимого диапазона 16..1024\n"
      "system.yaml\tntp:multicast_group\tКонфигурация system.yaml, параметр ntp:multicast_group - «10.0.0.1» не является групповым адресом (224.0.1.0-239.255.255.255)\n");
}

}  // namespace
}  // namespace zkv::cli::testing
