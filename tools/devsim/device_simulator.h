// TDeviceSimulator: the device side of the protocol for one or many
// simulated devices in one process, so the tool can be tried and tested
// without hardware. It speaks through the same framing and reader as the tool.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devsim/device_folder.h"
#include "protocol/data_message_reader.h"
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
  // Its own configuration; without it, the one TSimulatorOptions::folder all share.
  std::optional<TDeviceFolder> folder;

  std::string Identity() const { return name + "_mac-" + mac; }
  // Field 5 as devices send it.
  std::string Record() const { return Identity() + "^" + hardware + "^" + firmware + "^" + host + "^" + (authRequired ? "True" : "False"); }
};

// How the devices behave in the exchange.
struct TSimulatorOptions {
  std::chrono::milliseconds answerDelay{0};
  // The configuration served and replaced; without it downloads go unanswered.
  std::optional<TDeviceFolder> folder;
  // With a login, every Save and Apply must carry exactly this one.
  std::optional<std::pair<std::string, std::string>> login;
  bool noPackage = false;    // "SendingConfig" without the package
  bool failService = false;  // the service restart after an apply fails
  bool reboot = false;       // an apply reboots the device
  std::chrono::milliseconds rebootTime{500};
  // Misbehaviours for fault tests: success reported out of order, before the real outcome.
  bool statusBeforeApply = false;   // a good service status before "WaitFORCFGCheckAndAply"
  bool readyWithoutReboot = false;  // "DeviceReadyToWork" with no "WaitToReboot" before it
  bool staleStatus = false;         // a good service status right after the downloaded package
  std::vector<TReceivedFile> extraFiles;  // served after the folder's files, whatever their names
  std::string bomb;                       // sent unasked after each discovery answer, `bombCount` times
  int bombCount = 0;
  std::chrono::milliseconds packageWait{5000};
};

class TDeviceSimulator : public protocol::IReceiverSink {
 public:
  using TClock = std::chrono::steady_clock;

  TDeviceSimulator(std::vector<TSimulatedDevice> devices, protocol::TUdpSender sender, std::string senderAddress,
                   TSimulatorOptions options);

  // Every received text goes here when set (the --verbose log).
  void SetTrace(std::function<void(const std::string&)> trace) { trace_ = std::move(trace); }
  // Where the package after a configuration request is read from.
  void SetDataReader(protocol::IDataMessageReader* reader) { reader_ = reader; }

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
    std::string bytes;
    bool isData = false;
  };

  const TSimulatedDevice* FindDevice(const std::string& identity) const;
  const TDeviceFolder* FolderOf(const TSimulatedDevice& device) const;
  void SendConfiguration(const std::string& tool, const TSimulatedDevice& device);
  void ReceiveConfiguration(const std::string& tool, const TSimulatedDevice& device, const std::string& login,
                            const std::string& sourceAddress);
  // A successful service restart and its status, as a device reports them.
  void AnswerGoodStatus(const std::string& prefix);
  void Answer(std::string text, std::chrono::milliseconds after = {});
  void AnswerData(std::string data);
  void Enqueue(std::string bytes, bool isData, std::chrono::milliseconds after);
  void Trace(const std::string& line) const {
    if (trace_) trace_(line);
  }

  std::vector<TSimulatedDevice> devices_;
  protocol::TUdpSender sender_;
  std::string senderAddress_;
  TSimulatorOptions options_;
  protocol::IDataMessageReader* reader_ = nullptr;
  std::deque<TAnswer> answers_;  // in the order they are due
  std::function<void(const std::string&)> trace_;
  std::string listenError_;
  std::size_t sendFailures_ = 0;
};

}  // namespace zkv::devsim
