// Byte layout of the package header and the device command record, the
// version rule, compression and the walk over an embedded PNG.
#include <gtest/gtest.h>

#include <string>

#include "protocol/command_record.h"
#include "protocol/container_reader.h"
#include "protocol/icon_strip.h"
#include "protocol/package_compression.h"
#include "protocol/package_header.h"
#include "protocol/png_chunks.h"
#include "protocol_test_util.h"

namespace zkv::test {
namespace {

// Writes bytes as upper-case pairs with blanks between, so that a failed layout check prints
// something readable. The bytes have to be unsigned: a negative value would index in front of
// digits.
std::string Hex(const unsigned char* p, std::size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) s += ' ';
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

TEST(PackageHeader, LayoutOfEveryField) {
  PackageHeader h;
  h.FileCount = 2;
  h.ImageCount = 1;
  h.CommandCount = 3;
  h.RulesMarker = PackageHeader::kRulesFollow;
  h.Sender = "4711";
  h.Recipient = "dev";
  const auto bytes = h.Encode();
  // Seven 32-bit numbers take 28 bytes. Each identifier then takes a length byte and 64 bytes of
  // text, so the sender starts at 28, the recipient at 28 + 65 = 93, and six zero bytes from 158
  // fill the header up to 164.
  ASSERT_EQ(bytes.size(), 164u);
  EXPECT_EQ(Hex(bytes.data(), 12), "02 00 00 00 01 00 00 00 03 00 00 00");
  EXPECT_EQ(Hex(bytes.data() + 12, 4), "8B B6 15 01");
  EXPECT_EQ(Hex(bytes.data() + 16, 4), "C2 1C 2E 00");
  EXPECT_EQ(Hex(bytes.data() + 20, 8), "03 00 00 00 00 00 00 00");
  EXPECT_EQ(Hex(bytes.data() + 28, 5), "04 34 37 31 31");
  EXPECT_EQ(Hex(bytes.data() + 93, 4), "03 64 65 76");
  for (std::size_t i = 158; i < 164; ++i) EXPECT_EQ(bytes[i], 0) << i;

  const PackageHeader back = PackageHeader::Decode(bytes.data());
  EXPECT_EQ(back.FileCount, 2);
  EXPECT_EQ(back.CommandCount, 3);
  EXPECT_EQ(back.Sender, "4711");
  EXPECT_EQ(back.Recipient, "dev");
  EXPECT_TRUE(back.HasRulesRecord());
}

TEST(PackageHeader, LongIdentifiersAreCutTo64Bytes) {
  PackageHeader h;
  // Without the cut a 70-byte sender would run into the recipient's field at 93.
  h.Sender = std::string(70, 's');
  h.Recipient = std::string(64, 'r') + "tail";
  const PackageHeader back = PackageHeader::Decode(h.Encode().data());
  EXPECT_EQ(back.Sender, std::string(64, 's'));
  EXPECT_EQ(back.Recipient, std::string(64, 'r'));
}

TEST(PackageHeader, ReadableTagsAndVersions) {
  struct Case {
    std::int32_t files, marker, tag, major, minor;
    bool readable, newer;
  };
  // The two answers are independent: a 3.1 header is readable and newer at once, so its version
  // can be reported. The major number decides first, which is why 2.9 is not newer than 3.0. Both
  // the marker and the tag have to be known values, and a count of zero or fewer files is
  // unreadable.
  const Case cases[] = {
      {1, PackageHeader::kNoRules, PackageHeader::kFormatTag, 3, 0, true, false},
      {1, PackageHeader::kRulesFollow, PackageHeader::kRulesFollow, 3, 0, true, false},  // either tag value
      {0, PackageHeader::kNoRules, PackageHeader::kFormatTag, 3, 0, false, false},
      {-5, PackageHeader::kNoRules, PackageHeader::kFormatTag, 3, 0, false, false},
      {1, 7, PackageHeader::kFormatTag, 3, 0, false, false},
      {1, PackageHeader::kNoRules, 7, 3, 0, false, false},
      {1, PackageHeader::kNoRules, PackageHeader::kFormatTag, 3, 1, true, true},
      {1, PackageHeader::kNoRules, PackageHeader::kFormatTag, 4, 0, true, true},
      {1, PackageHeader::kNoRules, PackageHeader::kFormatTag, 2, 9, true, false},
  };
  for (const Case& c : cases) {
    PackageHeader h;
    h.FileCount = c.files;
    h.RulesMarker = c.marker;
    h.FormatTag = c.tag;
    h.VersionMajor = c.major;
    h.VersionMinor = c.minor;
    EXPECT_EQ(h.IsReadable(), c.readable) << c.files << " " << c.marker << " " << c.tag;
    EXPECT_EQ(h.IsNewerVersion(), c.newer) << c.major << "." << c.minor;
  }
  // A new header starts as 3.0, so raising the minor number alone gives 3.1.
  PackageHeader h;
  h.VersionMinor = 1;
  EXPECT_EQ(h.VersionErrorText(), "Version error, download client: 3.1 or later");
}

TEST(CommandRecord, LayoutAndLongTexts) {
  TCommandsForExecutor c;
  c.CommandText = "reboot";
  c.CommandCaption = std::string(130, 'c');
  const auto bytes = c.Encode();
  // Each text takes a length byte and 128 bytes: the command starts at 0, the caption at 129. Two
  // zero bytes at 258 bring the marker to 260, and its four bytes end the record at 264.
  ASSERT_EQ(bytes.size(), 264u);
  EXPECT_EQ(bytes[0], 6);
  EXPECT_EQ(bytes[129], 128);
  EXPECT_EQ(Hex(bytes.data() + 258, 6), "00 00 0B 9F 1C 0C");
  const TCommandsForExecutor back = TCommandsForExecutor::Decode(bytes.data());
  EXPECT_EQ(back.CommandText, "reboot");
  EXPECT_EQ(back.CommandCaption, std::string(128, 'c'));
  EXPECT_TRUE(back.HasValidMarker());
}

TEST(PackageCompression, ZlibFormatAtBestLevelRoundTrips) {
  std::string container;
  for (int i = 0; i < 5000; ++i) container += "key" + std::to_string(i) + ": value " + std::to_string(i * 7) + "\r\n";
  const std::string packed = CompressPackage(container);
  // A zlib stream has at least two header bytes and four checksum bytes.
  ASSERT_GE(packed.size(), 6u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // deflate, 32K window
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0xDA);  // best level
  std::string out;
  EXPECT_EQ(DecompressPackage(packed, kDefaultPackageLimit, out), TDecompressResult::Ok);
  EXPECT_EQ(out, container);

  // Empty content is still a valid stream and gives Ok; out held the long container before and has
  // to be emptied.
  EXPECT_EQ(DecompressPackage(CompressPackage(""), kDefaultPackageLimit, out), TDecompressResult::Ok);
  EXPECT_EQ(out, "");
}

TEST(PackageCompression, WhatIsNotAWholeStream) {
  const std::string packed = CompressPackage(std::string(10000, 'x'));
  // A stream that lacks only its last byte has all its data but not its whole checksum, and is
  // refused too. The last text has a valid header, but 0xff then names a block type that deflate
  // does not define.
  const std::string notStreams[] = {
      "", "4711%ZKVWhoHas", packed.substr(0, packed.size() / 2), packed.substr(0, packed.size() - 1),
      std::string("\x78\xDA") + std::string(40, '\xff')};
  for (const std::string& bytes : notStreams) {
    // Old content shows whether a refused stream leaves out empty, not merely unchanged.
    std::string out = "stale";
    EXPECT_EQ(DecompressPackage(bytes, kDefaultPackageLimit, out), TDecompressResult::NotCompressed) << bytes.size();
    EXPECT_EQ(out, "");
  }
}

TEST(PackageCompression, InflatingStopsAtTheLimit) {
  // 4 MB of zeros compress to a few kilobytes: a forged size must not cost memory.
  const std::string packed = CompressPackage(std::string(4 << 20, '\0'));
  std::string out;
  EXPECT_EQ(DecompressPackage(packed, 10000, out), TDecompressResult::TooLarge);
  // The bytes up to the limit are kept, not thrown away: ProcessPackage can still read the intact
  // records in them.
  EXPECT_EQ(out.size(), 10000u);
  // The limit is inclusive: content of exactly that size passes.
  EXPECT_EQ(DecompressPackage(packed, 4 << 20, out), TDecompressResult::Ok);
}

TEST(PngChunks, EndOfTheIconStripAndBrokenChains) {
  const std::string png(IconStripPng());
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(FindPngEnd(png, 0), png.size());
  // The result is a position in the whole string, just behind the picture: it counts the three
  // bytes in front and leaves out the tail.
  EXPECT_EQ(FindPngEnd("abc" + png + "tail", 3), 3 + png.size());
  EXPECT_FALSE(FindPngEnd(png.substr(0, png.size() - 1), 0));
  EXPECT_FALSE(FindPngEnd(png.substr(0, 8), 0));
  EXPECT_FALSE(FindPngEnd("no png here", 0));
  EXPECT_FALSE(FindPngEnd(png, png.size() + 1));
  // A chunk length of 0xFFFFFFF0, added in 32 bits to the 8 signature bytes and the chunk's own
  // 12, would wrap to 4 and seem to lie inside the data.
  std::string huge = png.substr(0, 8) + std::string("\xff\xff\xff\xf0IDAT", 8) + std::string(20, '\0');
  EXPECT_FALSE(FindPngEnd(huge, 0));
}

TEST(IconStrip, TenIconsOf32PixelsSideBySide) {
  const std::string png(IconStripPng());
  // IHDR follows the signature: length 13, "IHDR", width and height big-endian.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // The casts keep bytes above 0x7F from being sign-extended into the higher ones.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), kIconSize * kIconCount);
  EXPECT_EQ(be32(20), kIconSize);
}

TEST(ContainerScan, RecordsAsFarAsTheyAreIntact) {
  TContainerBuilder b;
  b.Rules().File("net.yaml", kNetText).File("sys.yaml", kSysText);
  // Raw adds bytes without counting them, so the picture has to be entered in the header by hand.
  b.header.ImageCount = 1;
  b.Raw(IconStripPng()).Command("reboot", "Reboot").Command("restart-snmp", "Restart SNMP");
  const TContainerScan scan = ScanContainer(b.Bytes(), true);
  EXPECT_FALSE(scan.corrupted);
  ASSERT_TRUE(scan.rules);
  EXPECT_EQ(scan.rules->FileName, "configurator.yaml");
  ASSERT_EQ(scan.files.size(), 2u);
  EXPECT_EQ(scan.files[1].FileName, "sys.yaml");
  EXPECT_EQ(scan.files[1].TextLength, static_cast<std::int32_t>(kSysText.size()));
  EXPECT_EQ(scan.pictureSize, IconStripPng().size());
  ASSERT_EQ(scan.commands.size(), 2u);
  EXPECT_EQ(scan.commands[1].CommandCaption, "Restart SNMP");

  // Promising more records than the bytes hold stops the walk, keeping what was read.
  b.header.FileCount = 0x7fffffff;
  const TContainerScan cut = ScanContainer(b.Bytes(), true);
  EXPECT_TRUE(cut.corrupted);
  EXPECT_EQ(cut.files.size(), 2u);
  EXPECT_TRUE(cut.commands.empty());
}

}  // namespace
}  // namespace zkv::test
