// zkv-cli edit: operations in order, their codes, PathList and the text after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"

namespace zkv::cli::testing {
namespace {

// Appends a flat list of operations to the edit command line, runs it on a fresh copy of kConfig
// and checks the JSON that comes back: a result code per operation, the path list and the
// generated text. EditOps covers lists that parse, EditUsage lists that do not, and the last test
// a file that cannot be opened. kConfig holds veth0 beside eth0, so matching by part of a name
// would hit the wrong entry.
constexpr const char* kConfig =
    "net:\n"
    "  eth0:\n"
    "    ip: 10.0.0.2\n"
    "  veth0:\n"
    "    mtu: 9000\n"
    "  eth1:\n"
    "    ip: 10.0.1.2\n"
    "host: box\n";

// One command line and what it should give. ops holds the words of the operations, while results
// holds one code per operation: the five operations of OpsApplyInOrder take 12 words.
struct EditCase {
  const char* name;
  std::vector<std::string> ops;
  std::vector<int> results;
  std::vector<std::string> pathList;  // empty: not checked
  std::vector<std::string> inText;    // parts the generated text must hold
  std::vector<std::string> notInText;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditOps : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditOps, ResultsPathListAndText) {
  const EditCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args{"edit", dir.Write("net.yaml", kConfig)};
  args.insert(args.end(), c.ops.begin(), c.ops.end());
  const CliRun run = RunCli(args);
  // A failed operation does not fail the run: the exit code stays 0 and the -1 shows up in
  // results.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto doc = run.Json();
  EXPECT_EQ(doc["results"].get<std::vector<int>>(), c.results);
  if (!c.pathList.empty()) {
    EXPECT_EQ(doc["PathList"].get<std::vector<std::string>>(), c.pathList);
  }
  const std::string text = doc["Text"].get<std::string>();
  for (const std::string& part : c.inText) EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  for (const std::string& part : c.notInText) EXPECT_EQ(text.find(part), std::string::npos) << part << " in\n" << text;
}

// find ignores case and spaces in the leading segments but compares the last one exactly, so NET:
// eth0 :ip is found and net:eth0:IP is not; add takes its parent path exactly. The generated text
// has CRLF line ends and a space after the colon of a key that holds a map, but none after that of
// a list. OpsApplyInOrder finds gw just between its add and its delete, which gives -1, 0, 0, 0,
// -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditOps,
    ::testing::Values(
        EditCase{"NoOps", {}, {}, {"net", "net:eth0", "net:eth0:ip", "net:veth0", "net:veth0:mtu", "net:eth1", "net:eth1:ip", "host"},
                 {"---\r\nnet: \r\n  eth0: \r\n    ip: 10.0.0.2\r\n"}, {}},
        // The new child follows eth0's own entries, not veth0's.
        EditCase{"AddFollowsParentsDescendants",
                 {"add", "net:eth0", "mtu", "1500"},
                 {0},
                 {"net", "net:eth0", "net:eth0:ip", "net:eth0:mtu", "net:veth0", "net:veth0:mtu", "net:eth1", "net:eth1:ip", "host"},
                 {"    ip: 10.0.0.2\r\n    mtu: 1500\r\n  veth0: \r\n"},
                 {}},
        EditCase{"AddArrayWritesDashItems",
                 {"add-array", "net", "dns", "1.1.1.1,8.8.8.8"},
                 {0},
                 {},
                 {"  dns:\r\n  - 1.1.1.1\r\n  - 8.8.8.8\r\n"},
                 {"dns: 1.1.1.1"}},
        EditCase{"AddUnderMissingParent", {"add", "net:eth9", "ip", "1"}, {-1}, {}, {}, {"eth9"}},
        EditCase{"AddNeedsExactParent", {"add", "NET:eth0", "mtu", "1"}, {-1}, {}, {}, {"mtu: 1\r\n"}},
        EditCase{"DeleteKeepsSimilarSibling",
                 {"delete", "net:eth0"},
                 {0},
                 {"net", "net:veth0", "net:veth0:mtu", "net:eth1", "net:eth1:ip", "host"},
                 {"  veth0: \r\n    mtu: 9000\r\n"},
                 {"10.0.0.2"}},
        EditCase{"DeleteMissing", {"delete", "net:eth7"}, {-1}, {}, {"10.0.0.2"}, {}},
        EditCase{"SetValue", {"set", "net:eth1:ip", "192.168.1.1"}, {0}, {}, {"    ip: 192.168.1.1\r\n"}, {"10.0.1.2"}},
        EditCase{"SetQuotedValueKeepsQuotes", {"set", "host", "\"my box\""}, {0}, {}, {"host: \"my box\"\r\n"}, {}},
        EditCase{"SetNegativeNumber", {"set", "net:veth0:mtu", "-1"}, {0}, {}, {"    mtu: -1\r\n"}, {}},
        EditCase{"SetMissing", {"set", "net:eth0:gw", "1"}, {-1}, {}, {}, {"gw"}},
        EditCase{"RenameRewritesDescendantPaths",
                 {"rename", "net:eth0", "lan0"},
                 {0},
                 {"net", "net:lan0", "net:lan0:ip", "net:veth0", "net:veth0:mtu", "net:eth1", "net:eth1:ip", "host"},
                 {"  lan0: \r\n    ip: 10.0.0.2\r\n"},
                 {"\n  eth0: "}},
        EditCase{"FindComparesLastSegmentExactly",
                 {"find", "net:eth0:ip", "find", "NET: eth0 :ip", "find", "net:eth0:IP", "find", ""},
                 {0, 0, -1, -1},
                 {},
                 {},
                 {}},
        EditCase{"OpsApplyInOrder",
                 {"find", "net:eth0:gw", "add", "net:eth0", "gw", "10.0.0.1", "find", "net:eth0:gw", "delete",
                  "net:eth0:gw", "find", "net:eth0:gw"},
                 {-1, 0, 0, 0, -1},
                 {},
                 {},
                 {"gw"}}),
    CaseName());

struct UsageCase {
  const char* name;
  std::vector<std::string> ops;
  const char* errorPart;
};
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class EditUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(EditUsage, MalformedOpListIsAUsageError) {
  const UsageCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args{"edit", dir.Write("net.yaml", kConfig)};
  args.insert(args.end(), c.ops.begin(), c.ops.end());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.exitCode, 2);
  // ShortAfterGoodOp puts a complete delete before the short rename and still expects no output,
  // so the whole list has to be checked before the document is printed.
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(c.errorPart), std::string::npos) << run.err;
  // The first line end must be the last character. With an empty text both sides would be npos, a
  // case the check above rules out because every errorPart in the table is non-empty.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line expected: " << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditUsage,
    ::testing::Values(UsageCase{"UnknownWord", {"move", "a", "b"}, "unknown operation 'move'"},
                      UsageCase{"AddShort", {"add", "net", "x"}, "'add' needs 3 arguments"},
                      UsageCase{"SetShort", {"set", "host"}, "'set' needs 2 arguments"},
                      UsageCase{"FindWithoutPath", {"find"}, "'find' needs 1 argument"},
                      UsageCase{"ShortAfterGoodOp", {"delete", "host", "rename", "net"}, "'rename' needs 2"}),
    CaseName());

TEST(EditCommand, MissingFileIsReportedNotEdited) {
  TempDir dir;
  const std::string missing = dir.PathOf("missing.yaml");
  const CliRun run = RunCli({"edit", missing, "find", "a"});
  // The operation list is well formed, so the code is 1 for the file and not 2 for usage.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "cannot open " + missing + ": No such file or directory\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace zkv::cli::testing
