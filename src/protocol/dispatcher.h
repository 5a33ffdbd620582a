// TDispatcher: the main-thread side of every received text. It applies the
// instance test, answers identity questions, lists devices, and lets through
// to the exchange only texts from the device the tool is talking to.
#pragma once

#include <string>
#include <string_view>

#include "protocol/device_list.h"
#include "protocol/device_message_handler.h"
#include "protocol/device_view.h"
#include "protocol/message_sender.h"
#include "protocol/receiver_sink.h"

namespace zkv::protocol {

// The debug-log form of a received text: an overheard login request keeps
// nothing after "%SetNetworkParams%", whatever "%" the login or password holds.
std::string RedactForDebugLog(std::string_view text);

// The text for the second status-bar panel when the port cannot be listened on.
std::string ListenErrorText(const std::string& systemText);

class TDispatcher : public IReceiverSink {
 public:
  TDispatcher(std::string instanceId, IMessageSender& sender, IDeviceView& view);

  // Takes the texts that pass the gate and the package offers; none before
  // the exchange is attached.
  void SetDeviceMessageHandler(IDeviceMessageHandler* handler) { handler_ = handler; }

  // The discover button: empties the list and asks every device who it is.
  TSendError Discover();
  // Empties the device list without asking again (a device starts to apply).
  void ClearDevices();

  bool OfferPackage(const TBytes& body, const std::string& sourceAddress) override;
  void DispatchMessage(const std::string& text, const std::string& sourceAddress) override;
  void ReportListenError(const std::string& systemText) override;

  const TDeviceList& Devices() const { return devices_; }
  const std::string& InstanceId() const { return instanceId_; }
  const std::string& CurrentDeviceId() const { return currentDeviceId_; }
  const std::string& RebootingDeviceId() const { return rebootingDeviceId_; }
  void SetCurrentDeviceId(std::string id) { currentDeviceId_ = std::move(id); }
  void SetRebootingDeviceId(std::string id) { rebootingDeviceId_ = std::move(id); }

 private:
  void AnswerIdentityQuestion(std::string_view echo, const std::string& sourceAddress);
  void ListDevice(std::string_view recordText, const std::string& sourceAddress);
  bool PassesGate(std::string_view text) const;

  const std::string instanceId_;
  IMessageSender& sender_;
  IDeviceView& view_;
  IDeviceMessageHandler* handler_ = nullptr;
  TDeviceList devices_;
  std::string currentDeviceId_;
  std::string rebootingDeviceId_;
};

}  // namespace zkv::protocol
