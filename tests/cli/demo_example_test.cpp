// The shipped example in examples/demo: every key lands where it belongs, and
// what the writer makes of it reads back to the same keys and values.
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace zkv::cli::testing {
namespace {

// Runs the CLI on the demo files and checks the nodes and collections it dumps, then checks that
// generated text is stable when fed back in. Item ids differ between runs, so paths are stripped
// of them before any comparison. That makes the items of a collection share one path, so
// NodesWithoutIds keeps a list per path and the tests pick an item by its index.
std::string DemoFile(const std::string& name) { return std::string(ZKV_SOURCE_DIR) + "/examples/demo/" + name; }

// Collection members carry a random item id in their key: "servers:name(123)".
std::string WithoutIds(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const std::size_t close = path[i] == '(' ? path.find(')', i) : std::string::npos;
    // Only a non-empty run of digits between the brackets counts as an id. In "servers:name(123)"
    // the first non-digit after "(" is the ")" itself, so the suffix goes; "a()" and "a(b1)" stay
    // whole.
    if (close != std::string::npos && close > i + 1 &&
        path.find_first_not_of("0123456789", i + 1) == close) {
      // Jumps to the closing bracket; the loop's own increment then steps past it.
      i = close;
      continue;
    }
    out.push_back(path[i]);
  }
  return out;
}

// An inline list keeps the blanks after its commas; written as dash items it does not.
std::string WithoutBlanksAfterCommas(const std::string& value) {
  std::string out;
  for (char c : value) {
    // Looks at the last character kept, not the last one read, so a whole run of blanks goes: "a,
    // b" becomes "a,b".
    if (c == ' ' && !out.empty() && out.back() == ',') continue;
    out.push_back(c);
  }
  return out;
}

// Named nodes by path without item ids; items of one collection keep their order.
std::map<std::string, std::vector<nlohmann::json>> NodesWithoutIds(const nlohmann::json& roots) {
  // A list per path, because without ids the three server names all fall under "servers:name".
  std::map<std::string, std::vector<nlohmann::json>> nodes;
  std::vector<const nlohmann::json*> pending;
  // The stack hands back the last node pushed first, so pushing in reverse gives document order.
  // The item indexes in the tests depend on it.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) pending.push_back(&*it);
  while (!pending.empty()) {
    const nlohmann::json* node = pending.back();
    pending.pop_back();
    const std::string path = (*node)["Path"].get<std::string>();
    const std::string key = path.empty() ? (*node)["Name"].get<std::string>() : WithoutIds(path);
    if (!key.empty()) nodes[key].push_back(*node);
    const auto& children = (*node)["Children"];
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(&*it);
  }
  return nodes;
}

// One expected node. `item` counts from 0 in document order, so "servers:name" with item 2 is the
// third server, "historian".
struct Placement {
  const char* file;
  const char* path;  // without item ids
  std::size_t item;  // which item of a collection, 0 elsewhere
  const char* value;
  bool isArray;
};

TEST(DemoExample, KeysLandWhereTheyBelong) {
  const Placement cases[] = {
      {"network.yaml", "interfaces:eth0:ip", 0, "192.168.10.20", false},
      {"network.yaml", "interfaces:eth0:vlans:vlan10:id", 0, "10", false},
      {"network.yaml", "interfaces:eth0:vlans:vlan20:ip", 0, "10.20.0.20", false},
      {"network.yaml", "interfaces:eth1:mtu", 0, "9000", false},
      {"network.yaml", "dns", 0, "192.168.10.1,8.8.8.8", true},
      {"network.yaml", "servers:name", 2, "historian", false},
      {"network.yaml", "servers:port", 2, "5432", false},
      {"network.yaml", "servers:address", 1, "192.168.10.6", false},
      {"network.yaml", "routes:static:via", 1, "10.20.0.1", false},
      {"system.yaml", "system:location", 0, "Substation 4, cabinet 7", false},
      {"system.yaml", "ntp:servers", 0, "192.168.10.1,0.pool.ntp.org,1.pool.ntp.org", true},
      {"system.yaml", "ntp:poll_interval", 0, "64", false},
      {"system.yaml", "logging:targets:syslog", 0, "error", false},
      {"system.yaml", "logging:max_file_size", 0, "10485760", false},
      {"services.yaml", "services:snmp:trap_receivers", 0, "192.168.10.9,192.168.10.10", true},
      {"services.yaml", "users:role", 1, "viewer", false},
  };
  // Each file is dumped once and all its cases are checked against that one result.
  for (const char* file : {"network.yaml", "system.yaml", "services.yaml"}) {
    const CliRun run = RunCli({"dump", DemoFile(file)});
    ASSERT_EQ(run.exitCode, 0) << file << run.err;
    const auto nodes = NodesWithoutIds(run.Json()["Roots"]);
    for (const Placement& c : cases) {
      // The std::string makes this compare text; two plain char pointers would compare addresses.
      if (std::string(c.file) != file) continue;
      // These two checks guard the at() and the index below, which would otherwise throw or read
      // past the end.
      ASSERT_TRUE(nodes.count(c.path)) << file << " " << c.path;
      ASSERT_GT(nodes.at(c.path).size(), c.item) << file << " " << c.path;
      const auto& node = nodes.at(c.path)[c.item];
      EXPECT_EQ(node["Value"], c.value) << file << " " << c.path;
      EXPECT_EQ(node["IsArray"], c.isArray) << file << " " << c.path;
    }
  }
}

TEST(DemoExample, CollectionsHoldWholeItems) {
  const CliRun run = RunCli({"dump", DemoFile("network.yaml")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = run.Json();
  const auto& collections = doc["Collections"];
  ASSERT_EQ(collections.size(), 5u);  // three servers, two static routes
  // The servers come first among the collections, so indexes 0 to 2 are theirs. The member order
  // is compared too.
  for (std::size_t i = 0; i < 3; ++i) {
    std::vector<std::string> members;
    for (const auto& m : collections[i]["Members"]) members.push_back(WithoutIds(m.get<std::string>()));
    EXPECT_EQ(members, (std::vector<std::string>{"servers:name", "servers:address", "servers:port"})) << i;
  }
  // Index 3 is the first route, right after the three servers. The line is expected with its
  // leading blanks and dash.
  EXPECT_EQ(collections[3]["FirstItemLine"], "    - destination: 10.30.0.0/16");
}

TEST(DemoExample, GeneratedTextReadsBackUnchanged) {
  TempDir dir;
  for (const char* file : {"network.yaml", "system.yaml", "services.yaml"}) {
    const CliRun first = RunCli({"generate", DemoFile(file)});
    ASSERT_EQ(first.exitCode, 0) << file << first.err;
    const std::string saved = dir.Write(file, first.out);
    const CliRun second = RunCli({"generate", saved});
    ASSERT_EQ(second.exitCode, 0) << file << second.err;
    // Compares the two generated texts, not the demo file itself: the first pass may change the
    // layout, but a second pass must change nothing more.
    EXPECT_EQ(second.out, first.out) << file;

    // No key is lost or moved on save, and values stay (list items lose the
    // blanks an inline list had after its commas).
    const auto before = NodesWithoutIds(RunCli({"dump", DemoFile(file)}).Json()["Roots"]);
    // Reads the saved text rather than the demo file, so this shows what survived the writer.
    const auto after = NodesWithoutIds(RunCli({"dump", saved}).Json()["Roots"]);
    // Equal sizes, together with finding every old path below, mean that no path was added either.
    ASSERT_EQ(before.size(), after.size()) << file;
    for (const auto& [path, nodes] : before) {
      ASSERT_TRUE(after.count(path)) << file << " lost " << path;
      // Equal counts let item i before be paired with item i after.
      ASSERT_EQ(after.at(path).size(), nodes.size()) << file << " " << path;
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        std::string value = nodes[i]["Value"].get<std::string>();
        // Only lists are adjusted. A plain value such as "Substation 4, cabinet 7" must keep its
        // blank, and the value read back is compared as it is.
        if (nodes[i]["IsArray"]) value = WithoutBlanksAfterCommas(value);
        EXPECT_EQ(after.at(path)[i]["Value"], value) << file << " " << path;
      }
    }
  }
}

}  // namespace
}  // namespace zkv::cli::testing
