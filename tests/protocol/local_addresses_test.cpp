#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <set>

#include "protocol/local_addresses.h"

namespace zkv::protocol {
namespace {

TEST(LocalAddressesTest, AnyAddressFirstThenDistinctIpv4Addresses) {
  const std::vector<std::string> addresses = LocalAddresses();
  ASSERT_FALSE(addresses.empty());
  // The placeholder has to stand alone; the address checks below do not apply to it.
  if (addresses.front() == kNoAddressFound) {
    EXPECT_EQ(addresses.size(), 1u);
    return;
  }
  EXPECT_EQ(addresses.front(), "0.0.0.0");
  EXPECT_EQ(std::set<std::string>(addresses.begin(), addresses.end()).size(), addresses.size());
  for (const std::string& address : addresses) {
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
  }
  // The loopback interface is up on any machine that runs these tests.
  EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
}

}  // namespace
}  // namespace zkv::protocol
