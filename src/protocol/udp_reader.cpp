/*
 * Runs a thread that binds a UDP socket, feeds its datagrams to the reassembler and queues the
 * finished messages. HandOff posts each one to the executor and blocks until the sink is done with
 * it, so messages are handled one at a time, and a task running there can pull further ones with
 * ReadDataMessage. ioMutex_ guards the socket, the reassembler and the queue, listenMutex_ the
 * listening state, and the hand-off state has its own lock.
 */
#include "protocol/udp_reader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zkv::protocol {

namespace {

// Room for the burst of answers a large segment sends to one discovery.
constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;
// Above kMaxDatagramPayload, so recvfrom cannot cut a datagram short.
constexpr std::size_t kDatagramBufferBytes = 65536;
// Datagrams read in one go before the messages they completed are handed on,
// so that a flood cannot hold hand-offs back for ever.
constexpr int kDatagramsPerDrain = 1024;

// Rounds up: 0.2 ms left gives 1, where 0 would make poll return at once, again and again, until
// the moment is reached. The cap of a minute keeps the value within int; the caller's loop
// computes the rest anew.
int MillisecondsUntil(IClock::TTimePoint due, IClock::TTimePoint now) {
  if (due <= now) return 0;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
  return wait > 60000 ? 60000 : static_cast<int>(wait);
}

}  // namespace

// Shared with the tasks posted to the main thread, which may outlive a
// hand-off the reader has given up on.
struct TUDPReader::THandOffState {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t posted = 0;
  std::uint64_t completed = 0;
  bool cancelled = false;
};

TUDPReader::TUDPReader(IReceiverSink& sink, IMainThreadExecutor& executor, TUdpReaderOptions options,
                       const IClock& clock)
    : sink_(sink),
      executor_(executor),
      options_(std::move(options)),
      clock_(clock),
      reassembler_(options_.lengthCap, options_.partialTimeout),
      handOff_(std::make_shared<THandOffState>()) {}

TUDPReader::~TUDPReader() {
  Stop();
  // Closed only after Stop has joined the thread that polls it.
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void TUDPReader::Start() {
  // stopping_ stays set after Stop, so a stopped reader is not started again.
  if (thread_.joinable() || stopping_) return;
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([this] { Execute(); });
}

bool TUDPReader::WaitUntilListening(std::chrono::milliseconds timeout) {
  std::unique_lock lock(listenMutex_);
  listenChanged_.wait_for(lock, timeout, [this] { return listenState_ != TListenState::Pending; });
  // False covers both a failed bind and a timeout with the bind still pending.
  return listenState_ == TListenState::Listening;
}

void TUDPReader::Stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  {
    std::lock_guard lock(handOff_->mutex);
    // Set before the join: the thread may be waiting in HandOff for a task that the thread calling
    // Stop would itself have to run.
    handOff_->cancelled = true;
  }
  handOff_->changed.notify_all();
  const std::uint64_t one = 1;
  // The eventfd is not read anywhere in the loop, so it stays readable and also wakes a poll that
  // begins after this write.
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  thread_.join();
  CloseSocket();
}

bool TUDPReader::Bind() {
  const auto fail = [this](const std::string& systemText, int fd) {
    if (fd >= 0) ::close(fd);
    {
      std::lock_guard lock(listenMutex_);
      listenState_ = TListenState::Failed;
      if (listenErrorReported_) return false;
      listenErrorReported_ = true;
    }
    listenChanged_.notify_all();
    // The task holds its own reference, so it can look at the cancelled flag before it touches the
    // reader.
    auto state = handOff_;
    executor_.Post([this, state, systemText] {
      {
        std::lock_guard lock(state->mutex);
        if (state->cancelled) return;
      }
      sink_.ReportListenError(systemText);
    });
    return false;
  };
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return fail(std::strerror(errno), fd);
  const int on = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return fail(std::strerror(errno), fd);
  // Larger than the default where the system allows it; as root past its limit.
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBufferBytes, sizeof kReceiveBufferBytes) != 0) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(options_.port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return fail(std::strerror(errno), fd);
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // With port 0 in the options the system picks one, so the real number is read back. It is stored
  // before Listening is announced, so whoever waited for that finds it set.
  boundPort_ = ntohs(address.sin_port);
  {
    std::lock_guard lock(ioMutex_);
    socketFd_ = fd;
  }
  {
    std::lock_guard lock(listenMutex_);
    listenState_ = TListenState::Listening;
  }
  listenChanged_.notify_all();
  return true;
}

void TUDPReader::CloseSocket() {
  std::lock_guard lock(ioMutex_);
  if (socketFd_ >= 0) ::close(socketFd_);
  socketFd_ = -1;
}

bool TUDPReader::DrainSocket() {
  std::lock_guard lock(ioMutex_);
  if (socketFd_ < 0) return false;
  std::vector<char> buffer(kDatagramBufferBytes);
  for (int count = 0; count < kDatagramsPerDrain; ++count) {
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t received = ::recvfrom(socketFd_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (received < 0) {
      if (errno == EINTR) continue;
      // An emptied socket is the normal end of a drain; for another error the false result makes
      // the caller close the socket.
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, dotted, sizeof dotted);
    // The port is part of the stream's key, so two programs on one host do not mix their bytes.
    // The queue keeps the address alone, which is what PopQueued compares.
    const std::string sender = std::string(dotted) + ":" + std::to_string(ntohs(from.sin_port));
    const auto now = clock_.Now();
    // Expired before feeding, so a late datagram is not appended to a partial message that has
    // already run out.
    reassembler_.Expire(now);
    for (TBytes& body : reassembler_.Feed(sender, std::string_view(buffer.data(), static_cast<std::size_t>(received)), now)) {
      if (!body.empty()) queue_.push_back({std::move(body), dotted});
    }
  }
  return true;
}

// An empty address takes the oldest message. Otherwise the oldest from that address is taken and
// the others keep their places.
std::optional<TReceivedMessage> TUDPReader::PopQueued(const std::string& sourceAddress) {
  std::lock_guard lock(ioMutex_);
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (!sourceAddress.empty() && it->sourceAddress != sourceAddress) continue;
    TReceivedMessage message = std::move(*it);
    queue_.erase(it);
    return message;
  }
  return std::nullopt;
}

void TUDPReader::Execute() {
  while (!stopping_) {
    int fd;
    {
      std::lock_guard lock(ioMutex_);
      fd = socketFd_;
    }
    if (fd < 0) {
      // A failed bind ends the thread; there is no retry.
      if (!Bind()) return;
      continue;
    }
    while (!stopping_) {
      // The queue is emptied before poll, because ReadDataMessage may have moved datagrams into it
      // during a hand-off and poll would not report those.
      std::optional<TReceivedMessage> message = PopQueued();
      if (!message) break;
      HandOff(std::move(*message));
    }
    if (stopping_) return;
    // Without a partial message nothing can expire, so poll waits without limit for a datagram or
    // the wake-up.
    int timeoutMs = -1;
    {
      std::lock_guard lock(ioMutex_);
      if (const auto due = reassembler_.NextExpiry()) timeoutMs = MillisecondsUntil(*due, clock_.Now());
      fd = socketFd_;
    }
    if (fd < 0) continue;
    pollfd waits[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(waits, 2, timeoutMs) < 0) continue;
    if (waits[1].revents != 0) return;
    if (waits[0].revents != 0 && !DrainSocket()) {
      // A broken socket is dropped and bound again on the next pass.
      CloseSocket();
      continue;
    }
    std::lock_guard lock(ioMutex_);
    reassembler_.Expire(clock_.Now());
  }
}

void TUDPReader::HandOff(TReceivedMessage message) {
  // A body can pass both tests: a text of 376 bytes starts with the length bytes 78 01, which also
  // form a valid zlib header. Both readings are kept, and the sink decides in the posted task.
  const bool maybePackage = LooksLikeZlibStream(message.body);
  std::optional<std::string> text = DecodeTextBody(message.body);
  if (text && !options_.acceptText(*text)) text.reset();
  // A message that is neither ends here; the socket and the other queued messages stay.
  if (!maybePackage && !text) return;

  auto state = handOff_;
  std::uint64_t ticket;
  {
    std::lock_guard lock(state->mutex);
    if (state->cancelled) return;
    ticket = ++state->posted;
  }
  executor_.Post([this, state, ticket, maybePackage, text = std::move(text), message = std::move(message)] {
    {
      std::lock_guard lock(state->mutex);
      if (state->cancelled) return;
    }
    // The destructor reports completion on each way out of the task, including an exception from
    // the sink; otherwise the reading thread would wait on.
    struct TCompletion {
      THandOffState& state;
      std::uint64_t ticket;
      ~TCompletion() {
        {
          std::lock_guard lock(state.mutex);
          state.completed = ticket;
        }
        state.changed.notify_all();
      }
    } completion{*state, ticket};
    const bool wasPackage = maybePackage && sink_.OfferPackage(message.body, message.sourceAddress);
    // The text reading is used only when the message was not taken as a package.
    if (!wasPackage && text) sink_.DispatchMessage(*text, message.sourceAddress);
  });
  std::unique_lock lock(state->mutex);
  // Cancelling ends the wait too, so Stop can join although the task has not run.
  state->changed.wait(lock, [&] { return state->completed >= ticket || state->cancelled; });
}

// Puts messages back ahead of all those queued since, in the order given, so the next PopQueued
// sees them first.
void TUDPReader::ReturnUnread(std::vector<TReceivedMessage> messages) {
  std::lock_guard lock(ioMutex_);
  queue_.insert(queue_.begin(), std::make_move_iterator(messages.begin()), std::make_move_iterator(messages.end()));
}

// Returns an empty message on timeout, without a socket or after a socket error. Messages from
// other addresses stay queued for Execute, and acceptText is not applied here.
TReceivedMessage TUDPReader::ReadDataMessage(std::chrono::milliseconds timeout, const std::string& sourceAddress) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (std::optional<TReceivedMessage> message = PopQueued(sourceAddress)) return std::move(*message);
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return {};
    int fd;
    {
      std::lock_guard lock(ioMutex_);
      fd = socketFd_;
    }
    if (fd < 0) return {};
    pollfd wait{fd, POLLIN, 0};
    // Rounded up so that the last fraction of a millisecond is slept through instead of polled in
    // a busy loop.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    if (::poll(&wait, 1, static_cast<int>(remaining)) > 0 && !DrainSocket()) {
      CloseSocket();
      return {};
    }
  }
}

}  // namespace zkv::protocol
