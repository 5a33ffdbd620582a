// Everything a network command needs for one run: the transport with a fresh
// instance identifier, the main-thread loop, the dispatcher and the receiving
// thread, set up and torn down in the order that keeps hand-offs safe.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "cli/cli_device_view.h"
#include "protocol/dispatcher.h"
#include "protocol/event_loop.h"
#include "protocol/transport.h"
#include "protocol/udp_reader.h"

namespace zkv::cli {

class TNetworkSession {
 public:
  TNetworkSession(const std::string& senderAddress, bool verbose);
  // Stops the receiving thread before the dispatcher and the view go.
  ~TNetworkSession();
  TNetworkSession(const TNetworkSession&) = delete;
  TNetworkSession& operator=(const TNetworkSession&) = delete;

  // Starts the receiving thread; false (the error printed) when the port
  // cannot be listened on.
  bool Listen();
  // Runs the loop until `done` holds or `timeout` passes; false on timeout.
  bool RunFor(std::chrono::milliseconds timeout, const std::function<bool()>& done = [] { return false; });

  protocol::TDispatcher& Dispatcher() { return dispatcher_; }
  TCliDeviceView& View() { return view_; }

 private:
  protocol::TTransport transport_;
  protocol::TEventLoop loop_;
  TCliDeviceView view_;
  protocol::TDispatcher dispatcher_;
  protocol::TUDPReader reader_;
};

}  // namespace zkv::cli
