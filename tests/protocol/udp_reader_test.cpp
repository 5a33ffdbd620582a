// The receiving thread against real sockets on the loopback interface: the
// reader binds a free port and the test sends to 127.0.0.1 directly.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>

#include "protocol/event_loop.h"
#include "protocol/receive_filter.h"
#include "protocol/transport.h"
#include "protocol/udp_reader.h"

namespace zkv::protocol {
namespace {

using namespace std::chrono_literals;

// Keeps what the reader hands over in order of arrival, so a test can compare whole lists. The
// vectors have no lock: texts come through the executor given to the reader, and with TEventLoop
// that means while the test itself runs the loop.
class TRecordingSink : public IReceiverSink {
 public:
  std::vector<std::string> texts;
  std::vector<std::string> sources;
  std::vector<TBytes> offered;
  std::vector<std::string> listenErrors;
  // Runs after the text is stored and before DispatchMessage returns, so a test can call back into
  // the reader from inside a dispatch.
  std::function<void(const std::string&)> onText;

  bool OfferPackage(const TBytes& body, const std::string&) override {
    offered.push_back(body);
    return false;
  }
  void DispatchMessage(const std::string& text, const std::string& source) override {
    texts.push_back(text);
    sources.push_back(source);
    if (onText) onText(text);
  }
  void ReportListenError(const std::string& text) override { listenErrors.push_back(text); }
};

// One socket whose datagrams all come from the same port.
class TRawSender {
 public:
  // The socket is not bound, so the kernel picks a source port at the first send and keeps it. Two
  // senders therefore look like two peers at the same address.
  explicit TRawSender(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~TRawSender() { ::close(fd_); }
  void Send(std::string_view datagram) const {
    // A failed ASSERT returns from Send alone; the test body goes on.
    ASSERT_EQ(::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_),
              static_cast<ssize_t>(datagram.size()));
  }

 private:
  int fd_;
  sockaddr_in to_{};
};

class TManualClock : public IClock {
 public:
  TTimePoint Now() const override { return TTimePoint(std::chrono::nanoseconds(nanoseconds_.load())); }
  void Advance(std::chrono::nanoseconds by) { nanoseconds_ += by.count(); }

 private:
  // Atomic because the test advances the time while the receiving thread may be reading it.
  std::atomic<std::int64_t> nanoseconds_{3600'000'000'000};
};

class UdpReaderTest : public ::testing::Test {
 protected:
  void StartReader(TUdpReaderOptions options = {}, const IClock& clock = TSteadyClock::Instance()) {
    // Port 0 lets the kernel choose a free one, whatever the caller set. The number exists only
    // once the socket is bound, hence the wait before BoundPort.
    options.port = 0;
    reader = std::make_unique<TUDPReader>(sink, loop, std::move(options), clock);
    reader->Start();
    ASSERT_TRUE(reader->WaitUntilListening(5s));
    port = reader->BoundPort();
  }
  // Waits for at least count texts, five seconds at most. More may have come, so callers compare
  // the whole list afterwards.
  bool RunUntilTexts(std::size_t count) {
    return loop.RunUntil(std::chrono::steady_clock::now() + 5s, [&] { return sink.texts.size() >= count; });
  }

  TRecordingSink sink;
  TEventLoop loop;
  // Declared after sink and loop so that it is destroyed first; it refers to both.
  std::unique_ptr<TUDPReader> reader;
  std::uint16_t port = 0;
};

TEST_F(UdpReaderTest, MessagesAreJoinedAcrossDatagramsAndSplitWithinThem) {
  StartReader();
  TRawSender raw(port);
  const std::string big(100000, 'Z');
  // A message is a four-byte length and a body; a text body is again a four-byte length and the
  // text. The first message ends at 4 + 4 + 13 = 21, the second at 21 + 100008 = 100029. So cut 3
  // falls inside the first length, 25 right after the second's outer length and 100030 one byte
  // into the third message. No piece exceeds 60000 bytes, since a UDP datagram over IPv4 carries
  // at most 65507.
  const TBytes stream = EncodeTextMessage("512%ZKVWhoHas") + EncodeTextMessage(big) + EncodeTextMessage("ZKV tail");
  // Cut so that pieces end inside length fields and inside texts.
  const std::size_t cuts[] = {3, 21, 25, 60025, 100030, stream.size()};
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    raw.Send(std::string_view(stream).substr(at, cut - at));
    at = cut;
  }
  ASSERT_TRUE(RunUntilTexts(3));
  EXPECT_EQ(sink.texts, (std::vector<std::string>{"512%ZKVWhoHas", big, "ZKV tail"}));
  EXPECT_EQ(sink.sources[0], "127.0.0.1");
}

TEST_F(UdpReaderTest, ABadMessageEndsOnlyItself) {
  StartReader();
  TRawSender raw(port);
  // The outer length, 7, is right, so the reader still knows where the next message starts and
  // loses just this body.
  TBytes badInner;
  AppendUint32(badInner, 500);  // promises 500 text bytes, brings 3
  badInner += "ZKV";
  raw.Send(EncodeDataMessage(badInner));
  // A length above the cap with no body behind it. Were it believed, this sender's next message
  // would be swallowed as the body. The second socket also shows that such state is kept by
  // sender.
  TBytes overCap;
  AppendUint32(overCap, kDefaultMessageCap + 1);
  TRawSender other(port);
  other.Send(overCap);
  raw.Send(EncodeTextMessage("ZKV after the bad one"));
  other.Send(EncodeTextMessage("ZKV other sender recovers"));
  ASSERT_TRUE(RunUntilTexts(2));
  EXPECT_EQ(sink.texts, (std::vector<std::string>{"ZKV after the bad one", "ZKV other sender recovers"}));
}

TEST_F(UdpReaderTest, ToolFilterDropsItsOwnEchoAndTextsOutsideTheProtocol) {
  // This transport only has to remember what it sent, so its target port does not matter. The
  // filter needs it before the reader exists, and the reader's port is known only after
  // StartReader. The echo is therefore sent by self, whose 512 produces the same text.
  TTransport transport("512", "127.0.0.1", TUdpSender({"127.0.0.1", 0}));
  StartReader({.acceptText = ToolReceiveFilter(transport)});
  TTransport peer("600", "127.0.0.1", TUdpSender({"127.0.0.1", port}));
  TTransport self("512", "127.0.0.1", TUdpSender({"127.0.0.1", port}));
  // Our own broadcast coming back: the receiver compares against what the
  // transport sent last.
  transport.SendBroadcast("ZKVWhoHas");
  ASSERT_FALSE(self.SendBroadcast("ZKVWhoHas"));
  TRawSender raw(port);
  raw.Send(EncodeTextMessage(""));
  raw.Send(EncodeTextMessage("512%hello"));
  ASSERT_FALSE(peer.SendBroadcast("ZKVWhoHas"));
  raw.Send(EncodeTextMessage("512%ЗКВ"));
  raw.Send(EncodeTextMessage("512%x_mac"));
  // A device back from a reboot names neither the protocol nor itself.
  raw.Send(EncodeTextMessage("512%DeviceReadyToWork"));
  ASSERT_TRUE(RunUntilTexts(4));
  // The wait above ends with the fourth text; another 100 ms give a text that should have been
  // dropped time to show up.
  loop.RunUntil(std::chrono::steady_clock::now() + 100ms);
  EXPECT_EQ(sink.texts,
            (std::vector<std::string>{"600%ZKVWhoHas", "512%ЗКВ", "512%x_mac", "512%DeviceReadyToWork"}));
}

TEST_F(UdpReaderTest, PossiblePackagesAreOfferedFirst) {
  StartReader();
  TRawSender raw(port);
  const TBytes zlibLike("\x78\xda\x01\x02\x03", 5);
  raw.Send(EncodeDataMessage(zlibLike));
  raw.Send(EncodeTextMessage("ZKV text"));
  ASSERT_TRUE(RunUntilTexts(1));
  // Exactly one offer and one text: the text message is not offered, and the declined body does
  // not turn up as a text.
  EXPECT_EQ(sink.offered, std::vector<TBytes>{zlibLike});
  EXPECT_EQ(sink.texts, std::vector<std::string>{"ZKV text"});
}

TEST_F(UdpReaderTest, DispatchCanReadTheFollowingDataMessage) {
  StartReader();
  std::vector<TBytes> read;
  sink.onText = [&](const std::string& text) {
    // Blocks the loop's thread while the receiving thread collects the datagrams. The 150004 bytes
    // come as 1000 + 60000 + 60000 + 29004, the first 1000 in the same datagram as the text that
    // announces them.
    if (text == "ZKV SendingConfig") read.push_back(reader->ReadDataMessage(2000ms).body);
    if (text == "ZKV nothing follows") read.push_back(reader->ReadDataMessage(50ms).body);
  };
  TRawSender raw(port);
  const std::string package(150000, 'p');
  const TBytes data = EncodeDataMessage(package);
  raw.Send(EncodeTextMessage("ZKV SendingConfig") + data.substr(0, 1000));
  raw.Send(std::string_view(data).substr(1000, 60000));
  raw.Send(std::string_view(data).substr(61000, 60000));
  raw.Send(std::string_view(data).substr(121000));
  raw.Send(EncodeTextMessage("ZKV nothing follows"));
  ASSERT_TRUE(RunUntilTexts(2));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], package);
  EXPECT_EQ(read[1], "");
  // A body taken by ReadDataMessage is not dispatched again as a text.
  EXPECT_EQ(sink.texts.size(), 2u);
}

// Holds posted tasks instead of running them: a main thread that is busy.
class THeldExecutor : public IMainThreadExecutor {
 public:
  void Post(std::function<void()> task) override {
    // The receiving thread posts while the test polls Count, so both take the lock.
    std::lock_guard lock(mutex);
    tasks.push_back(std::move(task));
  }
  std::size_t Count() {
    std::lock_guard lock(mutex);
    return tasks.size();
  }
  std::mutex mutex;
  std::vector<std::function<void()>> tasks;
};

TEST(UdpReaderStopTest, StopNeverWaitsOnABusyMainThread) {
  TRecordingSink sink;
  THeldExecutor held;
  auto reader = std::make_unique<TUDPReader>(sink, held, TUdpReaderOptions{.port = 0});
  reader->Start();
  ASSERT_TRUE(reader->WaitUntilListening(5s));
  TRawSender raw(reader->BoundPort());
  raw.Send(EncodeTextMessage("ZKV first"));
  raw.Send(EncodeTextMessage("ZKV second"));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (held.Count() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(held.Count(), 1u);  // the reader waits for the first hand-off

  const auto start = std::chrono::steady_clock::now();
  // The held task has not run, so Stop can return only if the receiving thread gives up its wait
  // for it.
  reader->Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  // The main thread gets to the task after the stop: it must do nothing.
  for (auto& task : held.tasks) task();
  EXPECT_TRUE(sink.texts.empty());
  reader.reset();
}

TEST(UdpReaderStopTest, AnIdleReaderStopsAtOnce) {
  TRecordingSink sink;
  TEventLoop loop;
  TUDPReader reader(sink, loop, {.port = 0});
  reader.Start();
  ASSERT_TRUE(reader.WaitUntilListening(5s));
  // Gives the thread time to settle into its wait; a stop before that would not show that a
  // blocked reader is woken.
  std::this_thread::sleep_for(50ms);
  const auto start = std::chrono::steady_clock::now();
  reader.Stop();
  // Seen through the wake-up descriptor, not after a read timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
}

TEST(UdpReaderBindTest, APortHeldWithoutReuseIsReportedOnce) {
  // Bound without address reuse. UDP sockets share a port only when both ask for it, so the
  // reader's bind fails whatever it sets on its own socket.
  const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);

  TRecordingSink sink;
  TEventLoop loop;
  TUDPReader reader(sink, loop, {.port = ntohs(address.sin_port)});
  reader.Start();
  EXPECT_FALSE(reader.WaitUntilListening(5s));
  // Without a condition the loop runs the full 200 ms, so the report is delivered and a second one
  // would be seen too.
  loop.RunUntil(std::chrono::steady_clock::now() + 200ms);
  EXPECT_EQ(sink.listenErrors, std::vector<std::string>{"Address already in use"});
  reader.Stop();
  ::close(holder);
}

TEST_F(UdpReaderTest, APartialMessageIsDroppedWhenItsNextPieceIsLate) {
  TManualClock clock;
  StartReader({.partialTimeout = 3s}, clock);
  TRawSender slow(port);
  TRawSender marker(port);
  // The whole message is 8 + 19 = 27 bytes; 10 are sent and 17 stay open.
  slow.Send(EncodeTextMessage("ZKV never completed").substr(0, 10));
  // Sent after the partial piece to the same socket, so once the marker is dispatched the piece
  // has been read under the old time. If the clock moved earlier, the piece could get the new time
  // and the 3 s limit would not be passed.
  marker.Send(EncodeTextMessage("ZKV marker"));
  ASSERT_TRUE(RunUntilTexts(1));
  clock.Advance(5s);
  // Were the partial message kept, these bytes would be taken as its rest.
  slow.Send(EncodeTextMessage("ZKV fresh start"));
  ASSERT_TRUE(RunUntilTexts(2));
  EXPECT_EQ(sink.texts, (std::vector<std::string>{"ZKV marker", "ZKV fresh start"}));
}

}  // namespace
}  // namespace zkv::protocol
