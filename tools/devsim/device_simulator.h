// TDeviceSimulator: the device side of the protocol for one or many
// simulated devices in one process, so the tool can be tried and tested
// without hardware. It speaks through the same framing and reader as the tool.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "protocol/receiver_sink.h"
#include "protocol/udp_sender.h"

namespace zkv::devsim {

struct TSimulatedDevice {
  std::string name;
  std::string mac;
  std::string hardware;
  std::string firmware;
  std::string host;
  bool authRequired = false;

  std::string Identity() const { return name + "_mac-" + mac; }
  // Field 5 as devices send it.
  std::string Record() const { return Identity() + "^" + hardware + "^" + firmware + "^" + host + "^" + (authRequired ? "True" : "False"); }
};

class TDeviceSimulator : public protocol::IReceiverSink {
 public:
  using TClock = std::chrono::steady_clock;

  TDeviceSimulator(std::vector<TSimulatedDevice> devices, protocol::TUdpSender sender, std::string senderAddress,
                   std::chrono::milliseconds answerDelay);

  // Every received text goes here when set (the --verbose log).
  void SetTrace(std::function<void(const std::string&)> trace) { trace_ = std::move(trace); }

  bool OfferPackage(const protocol::TBytes& body, const std::string& sourceAddress) override;
  void DispatchMessage(const std::string& text, const std::string& sourceAddress) override;
  void ReportListenError(const std::string& systemText) override;

  // Sends the answers whose delay has run out; returns when the next is due.
  std::optional<TClock::time_point> SendDueAnswers(TClock::time_point now);
  std::optional<TClock::time_point> NextAnswerDue() const;

  const std::vector<TSimulatedDevice>& Devices() const { return devices_; }
  const std::string& ListenError() const { return listenError_; }
  std::size_t SendFailures() const { return sendFailures_; }

 private:
  struct TAnswer {
    TClock::time_point due;
    std::string text;
  };

  void Answer(std::string text);

  std::vector<TSimulatedDevice> devices_;
  protocol::TUdpSender sender_;
  std::string senderAddress_;
  std::chrono::milliseconds answerDelay_;
  std::deque<TAnswer> answers_;
  std::function<void(const std::string&)> trace_;
  std::string listenError_;
  std::size_t sendFailures_ = 0;
};

}  // namespace zkv::devsim
