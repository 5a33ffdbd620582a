// The tool and simulated devices exchanging real broadcasts on port 7667, in
// a private network namespace (scripts/in-netns.sh puts every test there).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "netns_test_util.h"

namespace zkv::netns {
namespace {

using namespace std::chrono_literals;

// Splits at each tab and keeps empty fields, so n tabs give n + 1 fields: "a\t\tb" becomes "a", ""
// and "b". An empty line gives one empty field. The part after the last tab is added once the loop
// has run out of tabs.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}


TEST(DiscoveryNetnsTest, SeveralDevicesAreListedOnceEachWithTheirFields) {
  SKIP_OUTSIDE_NAMESPACE();
  // Sent from the loopback's address: with only a default route on "lo" the
  // system would leave a broadcast's source at 0.0.0.0.
  auto three = StartDevices({"--count", "3", "--mac", "02:00:00:00:00:FE", "--hw", "4100", "--fw", "2.1", "--host",
                             "alpha", "--sender", "127.0.0.1"});
  // The address goes in with dashes and lower-case letters and is looked up below as
  // 0A:00:00:00:00:10, so this device also covers the normalised form.
  auto cyrillic = StartDevices({"--name", "ЗКВ-4100", "--mac", "0a-00-00-00-00-10", "--host", "beta", "--sender",
                                 "127.0.0.1"});
  const TRunResult json = RunToEnd({ZKV_CLI_PATH, "discover", "--json", "--timeout-ms", "1500"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const nlohmann::json rows = nlohmann::json::parse(json.out);
  ASSERT_EQ(rows.size(), 4u) << json.out;
  std::map<std::string, nlohmann::json> byMac;
  // A repeated address would overwrite its earlier row here. Four rows that still give four keys
  // therefore mean that no device was listed twice.
  for (const auto& row : rows) byMac[row.at("mac").get<std::string>()] = row;
  ASSERT_EQ(byMac.size(), 4u) << json.out;
  // The three simulated devices count up from the given address, and the step after FF carries
  // into the next byte: 00:FE, 00:FF, 01:00.
  for (const char* mac : {"02:00:00:00:00:FE", "02:00:00:00:00:FF", "02:00:00:00:01:00"}) {
    ASSERT_TRUE(byMac.count(mac)) << mac << "\n" << json.out;
    // The whole object is compared, so a missing field, an extra one or a value of another type
    // (auth is a boolean, hw and fw are strings) fails as well.
    EXPECT_EQ(byMac[mac], (nlohmann::json{{"name", "ZKV-LM-D"}, {"mac", mac}, {"ip", "127.0.0.1"}, {"host", "alpha"},
                                          {"hw", "4100"}, {"fw", "2.1"}, {"auth", false}}));
  }
  EXPECT_EQ(byMac["0A:00:00:00:00:10"].at("name"), "ЗКВ-4100");
  EXPECT_EQ(byMac["0A:00:00:00:00:10"].at("host"), "beta");

  const TRunResult lines = RunToEnd({ZKV_CLI_PATH, "discover", "--timeout-ms", "1500"});
  ASSERT_EQ(lines.exitCode, 0) << lines.err;
  std::set<std::string> seen;
  for (const std::string& line : Lines(lines.out)) {
    const std::vector<std::string> fields = Fields(line);
    // The line form has the same seven values as a JSON row, without names, so their position
    // counts: 1 is the MAC, 2 the IP address and 6 the auth flag.
    ASSERT_EQ(fields.size(), 7u) << line;
    EXPECT_EQ(fields[2], "127.0.0.1");
    EXPECT_EQ(fields[6], "false");
    seen.insert(fields[1]);
  }
  EXPECT_EQ(seen.size(), 4u) << lines.out;
}

// Each tool answers only the identity questions meant for it: the simulator
// hears, per tool, exactly one "ZKVYourIPIS" per device.
TEST(DiscoveryNetnsTest, TwoToolsOnOneSegmentIgnoreEachOthersTraffic) {
  SKIP_OUTSIDE_NAMESPACE();
  // Two copies may draw the same identifier (one in several hundred); then
  // they cannot be told apart, so the exchange is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto devices = StartDevices({"--count", "5", "--verbose"});
    TChildProcess first({ZKV_CLI_PATH, "discover", "--json", "--timeout-ms", "1500"});
    TChildProcess second({ZKV_CLI_PATH, "discover", "--json", "--timeout-ms", "1500"});
    // Both tools are already running before the first wait, so their exchanges overlap; waiting
    // for one before starting the other would test nothing shared.
    const TRunResult a = first.Finish(false);
    const TRunResult b = second.Finish(false);
    // The simulator is stopped and reaped before its log is read, so the log no longer grows. Err
    // still works afterwards because the files live as long as the object.
    devices->Finish(true);
    std::map<std::string, std::multiset<std::string>> answersByTool;
    std::set<std::string> tools;
    for (const std::string& line : Lines(devices->Err())) {
      if (line.rfind("heard ", 0) != 0) continue;
      const std::string text = line.substr(6);
      // The identifier is the text before the first percent sign. Only a line that consists of it
      // and the question ZKVWhoHas registers a tool, so other traffic adds no entry to the set.
      const std::string id = text.substr(0, text.find('%'));
      if (text == id + "%ZKVWhoHas") tools.insert(id);
      const std::size_t marker = text.find("%ZKVYourIPIS%");
      // Takes what stands between the identifier and the marker. For "417%dev%ZKVYourIPIS%" the
      // identifier is 3 long and the marker is at 7, so substr(4, 3) gives "dev".
      if (marker != std::string::npos) answersByTool[id].insert(text.substr(id.size() + 1, marker - id.size() - 1));
    }
    // One identifier for two tools means they drew the same one, and their answers would be mixed
    // under a single key.
    if (tools.size() == 1) continue;
    ASSERT_EQ(tools.size(), 2u) << devices->Err();
    for (const TRunResult* run : {&a, &b}) {
      ASSERT_EQ(run->exitCode, 0) << run->err;
      EXPECT_EQ(nlohmann::json::parse(run->out).size(), 5u) << run->out;
    }
    for (const std::string& id : tools) {
      const std::multiset<std::string>& answers = answersByTool[id];
      // The multiset counts repeats and the set below does not, so five in both means one question
      // per device. A tool that also answered the other's traffic would exceed five.
      EXPECT_EQ(answers.size(), 5u) << "tool " << id << "\n" << devices->Err();
      EXPECT_EQ(std::set<std::string>(answers.begin(), answers.end()).size(), 5u) << "tool " << id;
    }
    return;
  }
  FAIL() << "the two tools drew the same identifier three times";
}

TEST(DiscoveryNetnsTest, APortHeldWithoutReuseIsAnErrorNotAnEmptyList) {
  SKIP_OUTSIDE_NAMESPACE();
  // The holder sets no reuse option on its socket, so a second bind to the port fails even if the
  // other side asks for reuse.
  const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(7667);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const TRunResult run = RunToEnd({ZKV_CLI_PATH, "discover", "--timeout-ms", "200"});
  ::close(holder);
  EXPECT_EQ(run.exitCode, 1);
  // Standard output must stay empty, and the exit code must be 1, so that a script can tell this
  // failure from a search that found nothing.
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Cannot listen on UDP port 7667: Address already in use"), std::string::npos) << run.err;
}

TEST(DiscoveryNetnsTest, ASenderAddressThatIsNotLocalFailsTheSend) {
  SKIP_OUTSIDE_NAMESPACE();
  const TRunResult run = RunToEnd({ZKV_CLI_PATH, "discover", "--sender", "10.255.0.1", "--timeout-ms", "200"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Cannot assign requested address"), std::string::npos) << run.err;
  // No simulator runs in this test, so this also shows that finding no device is a success. The
  // only difference from the run above is the sender address, which ties the failure to it.
  const TRunResult loopback = RunToEnd({ZKV_CLI_PATH, "discover", "--sender", "127.0.0.1", "--timeout-ms", "200"});
  EXPECT_EQ(loopback.exitCode, 0) << loopback.err;
}

TEST(DiscoveryNetnsTest, LostAnswersNeverListADeviceTwice) {
  SKIP_OUTSIDE_NAMESPACE();
  auto devices = StartDevices({"--count", "30", "--drop", "50"});
  const TRunResult run = RunToEnd({ZKV_CLI_PATH, "discover", "--json", "--timeout-ms", "1000"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json rows = nlohmann::json::parse(run.out);
  std::set<std::string> macs;
  for (const auto& row : rows) macs.insert(row.at("mac").get<std::string>());
  // The set drops repeated addresses, so equal sizes mean that each row has its own device.
  EXPECT_EQ(macs.size(), rows.size());
  EXPECT_LE(rows.size(), 30u);
  // With half the datagrams lost some answers come through, and not all.
  EXPECT_GT(rows.size(), 0u);
  EXPECT_LT(rows.size(), 30u);
}

}  // namespace
}  // namespace zkv::netns
