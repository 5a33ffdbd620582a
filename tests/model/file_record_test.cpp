// The 204-byte file record header, SaveToStream and LoadFromStream.
#include <gtest/gtest.h>

#include <sstream>

#include "model/file_record.h"
#include "model_test_util.h"

namespace zkv {
namespace {

using test::Load;
using test::Text;

TEST(FileRecord, SaveToStreamWritesHeaderThenText) {
  auto file = Load(Text({"a:", "  b: 1"}), "net.yaml");
  std::ostringstream out;
  // LoadFromText sets Directory to the name; a record carries whatever it holds.
  const std::int32_t length = file->SaveToStream(out, true);
  const std::string bytes = out.str();
  const std::string text = "---\r\na: \r\n  b: 1\r\n...\r\n";
  ASSERT_EQ(length, static_cast<std::int32_t>(text.size()));
  ASSERT_EQ(bytes.size(), FileRecordHeader::kSize + text.size());
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  // Names are stored as a length byte followed by the characters. The file name has room for 64 of
  // them, so its field takes bytes 0 to 64 and the directory's length byte falls on 65.
  EXPECT_EQ(u[0], 8);
  EXPECT_EQ(bytes.substr(1, 8), "net.yaml");
  EXPECT_EQ(u[9], 0);
  EXPECT_EQ(u[65], 8);  // the directory's length byte
  EXPECT_EQ(u[194], 0);
  EXPECT_EQ(u[195], 0);
  // The text length is a little-endian 32-bit number. The text here has 5 + 5 + 8 + 5 = 23 bytes,
  // so byte 196 holds 23 and the next three hold 0.
  EXPECT_EQ(u[196] | u[197] << 8 | u[198] << 16 | u[199] << 24, static_cast<int>(text.size()));
  EXPECT_EQ(u[200], 0x0B);
  EXPECT_EQ(u[201], 0x9F);
  EXPECT_EQ(u[202], 0x1C);
  EXPECT_EQ(u[203], 0x0C);
  EXPECT_EQ(bytes.substr(FileRecordHeader::kSize), text);
}

TEST(FileRecord, HeaderRoundTripCutsLongNamesToCapacity) {
  FileRecordHeader h;
  h.FileName = std::string(70, 'n');
  h.Directory = "C:\\cfg\\";
  // A negative length must survive the round trip, because LoadFromStream is the one to reject it.
  h.TextLength = -7;
  const auto bytes = h.Encode();
  const FileRecordHeader back = FileRecordHeader::Decode(bytes.data());
  EXPECT_EQ(back.FileName, std::string(64, 'n'));
  EXPECT_EQ(back.Directory, "C:\\cfg\\");
  EXPECT_EQ(back.TextLength, -7);
  EXPECT_TRUE(back.HasValidMarker());
  // A length byte larger than the capacity is read as the capacity.
  auto lying = bytes;
  // The length byte claims 200 characters in a field of 64; decoding must stop at 64 and not run
  // on into the directory.
  lying[0] = 200;
  EXPECT_EQ(FileRecordHeader::Decode(lying.data()).FileName.size(), 64u);
}

// With no lines and no regeneration not even the header is written, so a reader would find no
// record at all.
TEST(FileRecord, SaveWithoutRegenerateWritesNothingForEmptyLines) {
  TYAMLFile empty;
  std::ostringstream out;
  EXPECT_EQ(empty.SaveToStream(out, false), 0);
  EXPECT_TRUE(out.str().empty());
}

TEST(FileRecord, StreamRoundTripRestoresNamesAndTree) {
  auto file = Load(Text({"eth0:", "  ip: 10.0.0.1", "  mtu: 1500"}), "net.yaml");
  std::stringstream stream;
  file->SaveToStream(stream, true);
  FileRecordHeader header;
  // Reading the header leaves the stream at the first byte of the text, which is where
  // LoadFromStream starts, so the two calls must come in this order.
  ASSERT_TRUE(ReadFileRecordHeader(stream, header));
  TYAMLFile back;
  ASSERT_EQ(back.LoadFromStream(stream, header), 0);
  EXPECT_EQ(back.FileName(), "net.yaml");
  EXPECT_EQ(back.GetValue("eth0:mtu"), "1500");
}

TEST(FileRecord, LyingOrTruncatedRecordsAreRejected) {
  struct Case {
    const char* name;
    std::int32_t announced;
    std::string body;
    std::int32_t expected;
  };
  // The body "a: 1\r\n" has 6 bytes, so announcing 6 loads, while -1 and 1 << 30 give -5. The last
  // case announces its 4 bytes correctly but builds no node, which gives -1.
  for (const Case& c : {Case{"negative", -1, "a: 1\r\n", -5}, Case{"longer_than_stream", 1 << 30, "a: 1\r\n", -5},
                        Case{"exact", 6, "a: 1\r\n", 0}, Case{"no_root", 4, "---\n", -1}}) {
    FileRecordHeader h;
    h.FileName = "x.yaml";
    h.TextLength = c.announced;
    std::stringstream stream(c.body);
    TYAMLFile file;
    EXPECT_EQ(file.LoadFromStream(stream, h), c.expected) << c.name;
    TYAMLFile rules;
    TYAMLFile withRules;
    // The first load has consumed its stream, so the variant with rules gets a fresh one over the
    // same body.
    std::stringstream again(c.body);
    EXPECT_EQ(withRules.LoadFromStreamWithRules(again, &rules, h), c.expected) << c.name;
  }
  // 100 bytes are fewer than the 204 a header needs.
  std::stringstream shortHeader(std::string(100, '\0'));
  FileRecordHeader h;
  EXPECT_FALSE(ReadFileRecordHeader(shortHeader, h));
}

TEST(FileRecord, WithRulesDoesNothingWithoutRules) {
  FileRecordHeader h;
  h.TextLength = 4;
  std::stringstream stream("a: 1");
  TYAMLFile file;
  // The missing rules are noticed before the stream is touched, so a caller can still read the
  // record another way.
  EXPECT_EQ(file.LoadFromStreamWithRules(stream, nullptr, h), -2);
  EXPECT_EQ(stream.tellg(), 0);  // nothing was read
  EXPECT_TRUE(file.Roots().empty());
}

}  // namespace
}  // namespace zkv
