/*
 * Cuts caret-separated device records into fields, decides which texts are records, compares them
 * with a list of rows, and checks which instance ids can be drawn. The list test fills rows by
 * hand through SplitIdentity and Add, then looks them up both by parsed record and by identity
 * string. Each test builds its own data, so none depends on another.
 */
#include <gtest/gtest.h>

#include "protocol/device_list.h"
#include "protocol/instance_id.h"

namespace zkv::protocol {
namespace {

TEST(DeviceRecordTest, FieldsAreCutAtTheFirstFourCarets) {
  struct Case {
    const char* text;
    TDeviceRecord record;
  };
  // With four or more carets the flag is what follows the last one: in the second row "extra" is
  // dropped and "0" is kept. Missing fields come out empty, so a bare identity still parses.
  const Case cases[] = {
      {"ZKV_mac-00:11^hw1^fw2^host^True", {"ZKV_mac-00:11", "hw1", "fw2", "host", "True"}},
      {"ZKV_mac-00:11^hw^fw^host^extra^0", {"ZKV_mac-00:11", "hw", "fw", "host", "0"}},
      {"ZKV_mac-00:11^hw^fw^host^", {"ZKV_mac-00:11", "hw", "fw", "host", ""}},
      {"ZKV_mac-00:11^hw^fw", {"ZKV_mac-00:11", "hw", "fw", "", ""}},
      {"ZKV_mac-00:11", {"ZKV_mac-00:11", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    const TDeviceRecord got = ParseDeviceRecord(c.text);
    EXPECT_EQ(got.identity, c.record.identity) << c.text;
    EXPECT_EQ(got.hardware, c.record.hardware) << c.text;
    EXPECT_EQ(got.firmware, c.record.firmware) << c.text;
    EXPECT_EQ(got.host, c.record.host) << c.text;
    EXPECT_EQ(got.authFlag, c.record.authFlag) << c.text;
  }
}

TEST(DeviceRecordTest, RecognisedOnlyWithNameMacAndNoPercent) {
  EXPECT_TRUE(IsDeviceRecord("ZKV_mac-1^a^b^c^0"));
  EXPECT_TRUE(IsDeviceRecord("ЗКВ-4100_mac-1^a^b^c^0"));
  // Each refused text breaks one condition: a percent sign, a name without the expected letters,
  // no "_mac-".
  EXPECT_FALSE(IsDeviceRecord("ZKV_mac-1^a^b^c^0%"));
  EXPECT_FALSE(IsDeviceRecord("device_mac-1^a^b^c^0"));
  EXPECT_FALSE(IsDeviceRecord("ZKV-1^a^b^c^0"));
}

TEST(DeviceRecordTest, AuthFlagReadsWordsAndNumbers) {
  struct Case {
    const char* text;
    std::optional<bool> flag;
  };
  // A number is true unless it is zero, so "-1" is true and "0.0" false. The whole text has to be
  // readable: "1x" and " 1" give nullopt, which is kept apart from false.
  const Case cases[] = {{"True", true},   {"TRUE", true},   {"false", false},       {"0", false},
                        {"1", true},      {"-1", true},     {"2.5", true},          {"0.0", false},
                        {"", std::nullopt}, {"yes", std::nullopt}, {"1x", std::nullopt}, {" 1", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ReadAuthFlag(c.text), c.flag) << "'" << c.text << "'";
}

TEST(DeviceListTest, ListedMeansSameNameAndMacNotASubstring) {
  TDeviceList list;
  TDeviceRow odd;
  std::tie(odd.name, odd.mac) = SplitIdentity("ZKV_macless");
  list.Add(odd);
  EXPECT_EQ(odd.name, "");
  // A substring test would find "_mac-" of the odd row in every record.
  EXPECT_FALSE(list.IsDeviceListed(ParseDeviceRecord("ZKV_mac-00:11^h^f^n^0")));
  EXPECT_TRUE(list.IsDeviceListed(ParseDeviceRecord("ZKV_macless^h^f^n^0")));

  TDeviceRow row;
  std::tie(row.name, row.mac) = SplitIdentity("ZKV-A_mac-00:11");
  list.Add(row);
  EXPECT_TRUE(list.IsDeviceListed(ParseDeviceRecord("ZKV-A_mac-00:11^other^fw^host^1")));
  // A shorter mac and a longer name are both no match, though one text contains the other.
  EXPECT_FALSE(list.IsDeviceListed(ParseDeviceRecord("ZKV-A_mac-00:1")));
  EXPECT_FALSE(list.IsDeviceListed(ParseDeviceRecord("XZKV-A_mac-00:11")));
  ASSERT_NE(list.Find("ZKV-A_mac-00:11"), nullptr);
  EXPECT_EQ(list.Find("ZKV-A_mac-00:1"), nullptr);
}

TEST(InstanceIdTest, DrawCoversExactlyTheRangeOfTheThreeNumbers) {
  // Values that hit the lowest and the highest of every range.
  std::vector<std::uint32_t> lowest = {0, 0, 0};
  std::vector<std::uint32_t> highest = {66, 3, 8};
  // Hands out the given values in order, one per call, so a draw may ask for at most three.
  auto from = [](std::vector<std::uint32_t> values) {
    return [values, i = std::size_t{0}]() mutable { return values[i++]; };
  };
  EXPECT_EQ(DrawInstanceId(from(lowest)), "147");
  EXPECT_EQ(DrawInstanceId(from(highest)), "878");
  for (int i = 0; i < 200; ++i) {
    const int id = std::stoi(DrawInstanceId());
    EXPECT_GE(id, 147);
    EXPECT_LE(id, 878);
  }
}

}  // namespace
}  // namespace zkv::protocol
