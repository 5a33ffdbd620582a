/*
 * Builds messages, cuts them into datagrams and checks how a received body is told apart as text
 * or as a zlib package. A text message is an outer length, an inner length and the text; a data
 * message has the outer length only. DecodeTextBody and LooksLikeZlibStream take what follows the
 * outer length, which is why the tests cut off four bytes first.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "protocol/udp_framing.h"

namespace zkv::protocol {
namespace {

TEST(FramingTest, TextMessageCarriesOuterAndInnerLength) {
  const std::string text = "123%ZKVWhoHas";
  const TBytes message = EncodeTextMessage(text);
  ASSERT_EQ(message.size(), text.size() + 8);
  // The outer length counts the inner length field too: 13 characters give 17 outside, 13 inside
  // and 21 bytes in all.
  EXPECT_EQ(ReadUint32(message, 0), text.size() + 4);
  EXPECT_EQ(ReadUint32(message, 4), text.size());
  EXPECT_EQ(message.substr(8), text);
  // Little-endian on the wire, whatever the host does.
  EXPECT_EQ(static_cast<unsigned char>(message[0]), text.size() + 4);
  EXPECT_EQ(message[1], 0);
}

TEST(FramingTest, DataMessageIsLengthThenBytes) {
  // The explicit size keeps the leading zero byte from ending the string.
  const std::string data("\x00\x01\xff payload", 11);
  const TBytes message = EncodeDataMessage(data);
  ASSERT_EQ(message.size(), data.size() + 4);
  EXPECT_EQ(ReadUint32(message, 0), data.size());
  EXPECT_EQ(message.substr(4), data);
}

TEST(FramingTest, PiecesFitOneDatagramAndJoinToTheMessage) {
  struct Case {
    std::size_t dataSize;
    std::size_t pieces;
  };
  // The four length bytes use up payload as well: kMaxDatagramPayload - 4 bytes just fill one
  // datagram, and one byte more needs a second.
  for (const Case& c : {Case{0, 1}, Case{100, 1}, Case{kMaxDatagramPayload - 4, 1}, Case{kMaxDatagramPayload - 3, 2},
                        Case{3 * kMaxDatagramPayload, 4}}) {
    std::string data(c.dataSize, 'x');
    const TBytes message = EncodeDataMessage(data);
    const std::vector<TBytes> pieces = SplitIntoPieces(message);
    EXPECT_EQ(pieces.size(), c.pieces) << c.dataSize;
    TBytes joined;
    for (const TBytes& piece : pieces) {
      EXPECT_LE(piece.size(), kMaxDatagramPayload);
      EXPECT_FALSE(piece.empty());
      joined += piece;
    }
    EXPECT_EQ(joined, message) << c.dataSize;
  }
}

TEST(FramingTest, DecodeTextBodyRefusesLengthsBeyondTheBody) {
  struct Case {
    const char* name;
    TBytes body;
    std::optional<std::string> text;
  };
  TBytes tooLong;
  AppendUint32(tooLong, 10);
  tooLong += "short";
  TBytes huge;
  // Adding the four bytes of the length field in 32 bits would wrap this to 3, which fits the
  // body.
  AppendUint32(huge, 0xFFFFFFFFu);
  TBytes trailing;
  AppendUint32(trailing, 3);
  trailing += "ZKVextra";
  const Case cases[] = {
      {"exact", EncodeTextMessage("ZKV text").substr(4), "ZKV text"},
      {"empty text", EncodeTextMessage("").substr(4), ""},
      {"no length", "ab", std::nullopt},
      {"length beyond body", tooLong, std::nullopt},
      {"length near 4 GiB", huge, std::nullopt},
      {"bytes after the text are not part of it", trailing, "ZKV"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeTextBody(c.body), c.text) << c.name;
}

TEST(FramingTest, OnlyZlibStreamsLookLikePackages) {
  const std::string plain = "rules and files";
  uLongf size = compressBound(plain.size());
  std::string packed(size, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                      plain.size(), Z_BEST_COMPRESSION),
            Z_OK);
  // compress2 has put the real size into size; compressBound gave only the upper limit.
  packed.resize(size);
  EXPECT_TRUE(LooksLikeZlibStream(packed));
  EXPECT_FALSE(LooksLikeZlibStream(EncodeTextMessage("123%ZKVWhoHas").substr(4)));
  EXPECT_FALSE(LooksLikeZlibStream("x"));
  EXPECT_FALSE(LooksLikeZlibStream(std::string("\x78\x00", 2)));  // header checksum wrong
}

}  // namespace
}  // namespace zkv::protocol
