/*
 * Feeds encoded messages to a TStreamReassembler in pieces and checks which complete messages each
 * call returns. Partial data is kept per sender address until the rest arrives, the announced
 * length exceeds the cap, or the timeout passes. The tests pass the time in as kStart plus an
 * offset, so none of them has to sleep.
 */
#include <gtest/gtest.h>

#include <random>

#include "protocol/stream_reassembler.h"

namespace zkv::protocol {
namespace {

using namespace std::chrono_literals;
using TClock = TStreamReassembler::TClock;

const TClock::time_point kStart{};

TEST(StreamReassemblerTest, AnySplitOfAStreamGivesTheSameMessages) {
  // Covers an empty message, one whose length does not fit in 16 bits, and non-ASCII text, where
  // bytes and characters differ in number.
  const std::vector<std::string> texts = {"1%ZKVWhoHas", "", std::string(70000, 'a'), "ЗКВ", "x"};
  TBytes stream;
  for (const std::string& text : texts) stream += EncodeDataMessage(text);
  // The fixed seed repeats the same splits on each run, so a failing round can be reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    TStreamReassembler reassembler;
    std::vector<TBytes> got;
    for (std::size_t at = 0; at < stream.size();) {
      // Pieces are 1 to 9 bytes in the first 100 rounds, which cuts through length fields, and up
      // to 40000 afterwards, which can span several messages. The 1 + guarantees progress; min
      // keeps the last piece within the stream.
      const std::size_t piece = std::min<std::size_t>(stream.size() - at, 1 + random() % (round < 100 ? 9 : 40000));
      for (TBytes& body : reassembler.Feed("10.0.0.2:5000", std::string_view(stream).substr(at, piece), kStart)) {
        got.push_back(std::move(body));
      }
      at += piece;
    }
    ASSERT_EQ(got, texts) << "round " << round;
    EXPECT_EQ(reassembler.PendingSenders(), 0u);
  }
}

TEST(StreamReassemblerTest, BytesOfTheNextMessageAreHeldBack) {
  TStreamReassembler reassembler;
  const TBytes first = EncodeDataMessage("first");
  const TBytes second = EncodeDataMessage("second");
  const TBytes both = first + second;
  // Three bytes of the second message are less than its four-byte length, so they must be held
  // before its size is known.
  const auto done = reassembler.Feed("a", std::string_view(both).substr(0, first.size() + 3), kStart);
  ASSERT_EQ(done, std::vector<TBytes>{"first"});
  EXPECT_EQ(reassembler.Feed("a", std::string_view(both).substr(first.size() + 3), kStart),
            std::vector<TBytes>{"second"});
}

// Both senders are left partway through a message, and the one that started later finishes first.
TEST(StreamReassemblerTest, TwoSendersNeverMerge) {
  TStreamReassembler reassembler;
  const TBytes a = EncodeDataMessage("from device A");
  const TBytes b = EncodeDataMessage("from device B");
  EXPECT_TRUE(reassembler.Feed("10.0.0.2:4000", a.substr(0, 6), kStart).empty());
  EXPECT_TRUE(reassembler.Feed("10.0.0.3:4000", b.substr(0, 9), kStart).empty());
  EXPECT_EQ(reassembler.Feed("10.0.0.3:4000", b.substr(9), kStart), std::vector<TBytes>{"from device B"});
  EXPECT_EQ(reassembler.Feed("10.0.0.2:4000", a.substr(6), kStart), std::vector<TBytes>{"from device A"});
}

TEST(StreamReassemblerTest, ALengthAboveTheCapDropsTheStreamNotTheOthers) {
  TStreamReassembler reassembler(1000);
  TBytes steered;
  // One above the cap of 1000. The length alone causes the drop, without waiting for the announced
  // bytes to arrive.
  AppendUint32(steered, 1001);
  steered += "claims more than allowed";
  EXPECT_TRUE(reassembler.Feed("evil:1", steered, kStart).empty());
  EXPECT_EQ(reassembler.DroppedMessages(), 1u);
  EXPECT_EQ(reassembler.PendingSenders(), 0u);
  // The cap itself is allowed, and another sender is untouched.
  const TBytes atCap = EncodeDataMessage(std::string(1000, 'c'));
  EXPECT_EQ(reassembler.Feed("good:1", atCap, kStart).size(), 1u);
  // The dropped sender starts a fresh stream with its next datagram.
  EXPECT_EQ(reassembler.Feed("evil:1", EncodeDataMessage("ok"), kStart), std::vector<TBytes>{"ok"});
}

TEST(StreamReassemblerTest, APartialMessageIsDroppedAfterItsTimeout) {
  TStreamReassembler reassembler(kDefaultMessageCap, 3s);
  const TBytes message = EncodeDataMessage("never finished");
  EXPECT_TRUE(reassembler.Feed("a", message.substr(0, 7), kStart).empty());
  EXPECT_EQ(reassembler.NextExpiry(), kStart + 3s);
  // The timeout is inclusive: the partial message survives at 2999 ms and is gone at exactly 3 s.
  reassembler.Expire(kStart + 2999ms);
  EXPECT_EQ(reassembler.PendingSenders(), 1u);
  reassembler.Expire(kStart + 3s);
  EXPECT_EQ(reassembler.PendingSenders(), 0u);
  EXPECT_EQ(reassembler.DroppedMessages(), 1u);
  EXPECT_FALSE(reassembler.NextExpiry());
  // The late remainder does not complete the dropped message.
  EXPECT_TRUE(reassembler.Feed("a", message.substr(7), kStart + 4s).empty());
}

TEST(StreamReassemblerTest, EachPieceRestartsThePartialTimeout) {
  TStreamReassembler reassembler(kDefaultMessageCap, 3s);
  const TBytes message = EncodeDataMessage("slow but steady");
  reassembler.Feed("a", message.substr(0, 5), kStart);
  reassembler.Feed("a", message.substr(5, 5), kStart + 2s);
  // Counted from the first piece the message would have expired at 3 s; the piece at 2 s moves
  // that to 5 s, so it is still there at 4 s.
  reassembler.Expire(kStart + 4s);
  EXPECT_EQ(reassembler.Feed("a", message.substr(10), kStart + 4s), std::vector<TBytes>{"slow but steady"});
}

}  // namespace
}  // namespace zkv::protocol
