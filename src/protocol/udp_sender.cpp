/*
 * Turns one text or data payload into a framed message and sends it as a row of UDP datagrams from
 * a given local IPv4 address. Both public sends only encode and then share SendMessage, which
 * opens a socket, binds it, sends the pieces in order and closes it again. The first failure ends
 * the send and comes back as text; pieces already sent stay sent.
 */
#include "protocol/udp_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zkv::protocol {

namespace {

std::string SystemText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Closes the socket on every path out of a send.
class TSocketGuard {
 public:
  explicit TSocketGuard(int fd) : fd_(fd) {}
  ~TSocketGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  TSocketGuard(const TSocketGuard&) = delete;
  TSocketGuard& operator=(const TSocketGuard&) = delete;

 private:
  int fd_;
};

bool ParseAddress(const std::string& text, std::uint16_t port, sockaddr_in& out) {
  out = {};
  out.sin_family = AF_INET;
  out.sin_port = htons(port);
  // inet_pton takes dotted IPv4 text only, so a host name fails here.
  return inet_pton(AF_INET, text.c_str(), &out.sin_addr) == 1;
}

}  // namespace

TSendError TUdpSender::SendText(const std::string& senderAddress, std::string_view text) const {
  return SendMessage(senderAddress, EncodeTextMessage(text));
}

TSendError TUdpSender::SendData(const std::string& senderAddress, std::string_view data) const {
  return SendMessage(senderAddress, EncodeDataMessage(data));
}

TSendError TUdpSender::SendMessage(const std::string& senderAddress, const TBytes& message) const {
  sockaddr_in local{};
  if (!ParseAddress(senderAddress, 0, local)) return "Invalid sender address: " + senderAddress;
  sockaddr_in remote{};
  if (!ParseAddress(destination_.address, destination_.port, remote)) {
    return "Invalid destination address: " + destination_.address;
  }
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return SystemText("socket");
  // SystemText builds its result before the guard closes the socket, so the close cannot change
  // the errno it reports.
  TSocketGuard guard(fd);
  const int on = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return SystemText("setsockopt");
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return SystemText("bind");
  // Without this option the system refuses a send to a broadcast address.
  if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) return SystemText("setsockopt");
  for (const TBytes& piece : SplitIntoPieces(message)) {
    // A dropped piece is no error: the later pieces still go out and the call can succeed.
    if (dropDatagram_ && dropDatagram_()) continue;
    const ssize_t sent = ::sendto(fd, piece.data(), piece.size(), 0, reinterpret_cast<const sockaddr*>(&remote),
                                  sizeof remote);
    if (sent < 0) return SystemText("sendto");
  }
  return std::nullopt;
}

}  // namespace zkv::protocol
