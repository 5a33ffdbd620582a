// TUDPReader: the receiving thread. It reads datagrams on the protocol port,
// joins them into messages per sender and hands each message to the main
// thread, waiting until the main thread is done with it. It sleeps in poll()
// on its socket and a wake-up descriptor, so an idle tool costs nothing and
// a stop is seen at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "protocol/clock.h"
#include "protocol/data_message_reader.h"
#include "protocol/main_thread_executor.h"
#include "protocol/receiver_sink.h"
#include "protocol/stream_reassembler.h"

namespace zkv::protocol {

struct TUdpReaderOptions {
  std::uint16_t port = kUdpPort;  // 0 binds any free port (tests)
  std::uint32_t lengthCap = kDefaultMessageCap;
  std::chrono::milliseconds partialTimeout = std::chrono::seconds(3);
  // Decides on the receiving thread whether a decoded text is worth a hand-off.
  std::function<bool(const std::string& text)> acceptText = [](const std::string& text) { return !text.empty(); };
};

class TUDPReader : public IDataMessageReader {
 public:
  TUDPReader(IReceiverSink& sink, IMainThreadExecutor& executor, TUdpReaderOptions options = {},
             const IClock& clock = TSteadyClock::Instance());
  ~TUDPReader();
  TUDPReader(const TUDPReader&) = delete;
  TUDPReader& operator=(const TUDPReader&) = delete;

  void Start();
  // Waits until the first bind has been tried; true when the socket listens.
  bool WaitUntilListening(std::chrono::milliseconds timeout);
  std::uint16_t BoundPort() const { return boundPort_.load(); }

  // Ends the thread and waits for it. A hand-off still queued on the main
  // thread is cancelled, so this never waits on the main thread and no
  // hand-off runs after it. Call from the main thread.
  void Stop();

  TReceivedMessage ReadDataMessage(std::chrono::milliseconds timeout, const std::string& sourceAddress = {}) override;
  void ReturnUnread(std::vector<TReceivedMessage> messages) override;

 private:
  struct THandOffState;

  void Execute();
  bool Bind();
  void CloseSocket();
  // Reads every datagram waiting on the socket; false after a socket error.
  bool DrainSocket();
  void HandOff(TReceivedMessage message);
  // The first queued message from `sourceAddress` (any when empty).
  std::optional<TReceivedMessage> PopQueued(const std::string& sourceAddress = {});

  IReceiverSink& sink_;
  IMainThreadExecutor& executor_;
  const TUdpReaderOptions options_;
  const IClock& clock_;

  std::thread thread_;
  int wakeFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint16_t> boundPort_{0};

  // Guards the socket, the reassembler and the queue: the main thread reads
  // through them while the receiving thread waits for a hand-off.
  std::mutex ioMutex_;
  int socketFd_ = -1;
  TStreamReassembler reassembler_;
  std::deque<TReceivedMessage> queue_;

  std::mutex listenMutex_;
  std::condition_variable listenChanged_;
  enum class TListenState { Pending, Listening, Failed } listenState_ = TListenState::Pending;
  bool listenErrorReported_ = false;

  std::shared_ptr<THandOffState> handOff_;
};

}  // namespace zkv::protocol
