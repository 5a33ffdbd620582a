// Everything a network command needs for one run: the transport with a fresh
// instance identifier, the main-thread loop, the dispatcher, the exchange
// with a device and the receiving thread, set up and torn down in the order
// that keeps hand-offs safe.
#pragma once

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_device_view.h"
#include "cli/cli_view.h"
#include "protocol/configuration_set.h"
#include "protocol/device_exchange.h"
#include "protocol/dispatcher.h"
#include "protocol/event_loop.h"
#include "protocol/transport.h"
#include "protocol/udp_reader.h"

namespace zkv::cli {

class TNetworkSession {
 public:
  // Progress lines ("device ... at ...", "configuration loaded: ...") go to
  // `progress`: standard error for a command whose standard output is data.
  // `instanceId` empty: one drawn at random.
  TNetworkSession(const std::string& senderAddress, bool verbose, std::ostream& progress = std::cout,
                  const std::string& instanceId = {});
  // Stops the receiving thread before the exchange, the dispatcher and the views go.
  ~TNetworkSession();
  TNetworkSession(const TNetworkSession&) = delete;
  TNetworkSession& operator=(const TNetworkSession&) = delete;

  // Starts the receiving thread; false (the error printed) when the port
  // cannot be listened on.
  bool Listen();
  // Runs the loop until `done` holds or `timeout` passes; false on timeout.
  // The exchange's download timeout is looked at on the way.
  bool RunFor(std::chrono::milliseconds timeout, const std::function<bool()>& done = [] { return false; });

  // Discovers until DEVICE (identifier, or MAC in any letter case) is
  // listed; its row, or nothing (the reason printed) after `timeout`.
  std::optional<protocol::TDeviceRow> FindDevice(const std::string& device, std::chrono::milliseconds timeout);
  // Downloads the device's configuration into Configuration(); false (the
  // reason printed) when it did not load in full.
  bool Download(const protocol::TDeviceRow& row);

  protocol::TDispatcher& Dispatcher() { return dispatcher_; }
  protocol::TDeviceExchange& Exchange() { return exchange_; }
  TConfigurationSet& Configuration() { return set_; }
  TCliView& ConfigurationView() { return configView_; }
  TCliDeviceView& View() { return view_; }

 private:
  std::ostream& progress_;
  protocol::TTransport transport_;
  protocol::TEventLoop loop_;
  TCliDeviceView view_;
  protocol::TDispatcher dispatcher_;
  protocol::TUDPReader reader_;
  TConfigurationSet set_;
  TCliView configView_;
  protocol::TDeviceExchange exchange_;
};

}  // namespace zkv::cli
