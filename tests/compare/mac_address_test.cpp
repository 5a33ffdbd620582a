/*
 * Checks how text becomes a MAC address and how the address becomes a folder name. Accepted
 * spellings are compared through FolderNameOf, so one canonical name stands for all of them. Since
 * that name is used as a folder, path parts such as "../" must be refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "compare/mac_address.h"

namespace zkv::compare {
namespace {

TEST(ParseMac, AcceptsOnlyTwelveHexDigits) {
  struct Case {
    const char* text;
    const char* folder;  // nullptr: refused
  };
  // A prefix is allowed when it ends in "_mac-", and the last such mark counts, as "a_mac-b_mac-"
  // shows.
  const Case cases[] = {
      {"001a2b3c4d5e", "00-1A-2B-3C-4D-5E"},
      {"00:1A:2b:3C:4d:5E", "00-1A-2B-3C-4D-5E"},
      {"00-1A-2B-3C-4D-5E", "00-1A-2B-3C-4D-5E"},
      {"001A.2B3C.4D5E", "00-1A-2B-3C-4D-5E"},
      {"LMD_mac-00:11:22:33:44:55", "00-11-22-33-44-55"},
      {"a_mac-b_mac-FF-FF-FF-FF-FF-FF", "FF-FF-FF-FF-FF-FF"},
      {"", nullptr},
      {"../", nullptr},
      {"../00-1A-2B-3C-4D-5E", nullptr},
      {"00-1A-2B-3C-4D-5E/..", nullptr},
      {"001a2b3c4d5e0", nullptr},   // 13 digits
      {"001a2b3c4d5", nullptr},     // 11 digits
      {"00:1A:2B:3C:4D:5G", nullptr},
      {"00:1A:2B-3C:4D:5E", nullptr},  // mixed separators
      {"00::1A2B3C4D5E", nullptr},
      {":001A2B3C4D5E", nullptr},
      {"001A2B3C4D5E:", nullptr},
      {" 001A2B3C4D5E", nullptr},
      {"00 1A 2B 3C 4D 5E", nullptr},
      {"LMD_mac-", nullptr},
      {"LMD_mac-00:11:22:33:44:55/../x", nullptr},
      {"LMD_mac-00:11:22:33:44:55\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<TMacAddress> mac = ParseMac(c.text);
    if (c.folder == nullptr) {
      EXPECT_FALSE(mac.has_value());
    } else {
      ASSERT_TRUE(mac.has_value());
      EXPECT_EQ(FolderNameOf(*mac), c.folder);
    }
  }
}

TEST(ParseMac, ReadsTheEmbeddedNulAsText) {
  // The length 13 is given explicitly, since a view made from the bare literal would end at the
  // NUL and hold twelve valid digits.
  EXPECT_FALSE(ParseMac(std::string_view("001a2b3c4d5e\0", 13)).has_value());
}

TEST(FolderNameOf, ParsesBackToTheSameAddress) {
  const TMacAddress mac{0x00, 0xAB, 0x10, 0xFF, 0x09, 0x7E};
  EXPECT_EQ(FolderNameOf(mac), "00-AB-10-FF-09-7E");
  EXPECT_EQ(ParseMac(FolderNameOf(mac)), mac);
}

}  // namespace
}  // namespace zkv::compare
