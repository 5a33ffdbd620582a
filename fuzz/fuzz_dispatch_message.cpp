// Random texts through DispatchMessage, with the device state switched by
// the input, against recording stand-ins for the network and the view.
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/dispatcher.h"

namespace {

using namespace zkv::protocol;

class TNullSender : public IMessageSender {
 public:
  TSendError SendBroadcast(const std::string& message) override {
    if (message.find("%ZKVYourIPIS%") == std::string::npos && message != "ZKVWhoHas") __builtin_trap();
    return std::nullopt;
  }
  TSendError SendStreamBroadcast(std::string_view) override { return std::nullopt; }
};

class TNullView : public IDeviceView {
 public:
  void ClearDevices() override {}
  void AddDevice(const TDeviceRow&) override {}
  void ShowStatusPanel(const TStatusPanel&) override {}
  void SetStatusBarText(int, const std::string&) override {}
  void SetCaption(const std::string&) override {}
  void SetEnabled(TViewControl, bool) override {}
  void ShowMessage(const std::string&) override {}
  void WriteDebugLog(const std::string& line) override {
    // A login request must never reach the log with anything after its keyword.
    const std::size_t at = line.find("%SetNetworkParams%");
    if (at != std::string::npos && at + 18 != line.size()) __builtin_trap();
  }
};

class TCountingHandler : public IDeviceMessageHandler {
 public:
  void HandleDeviceMessage(const std::string&, const std::string&) override {}
  bool OfferPackage(const TBytes&, const std::string&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TNullSender sender;
  TNullView view;
  TCountingHandler handler;
  TDispatcher dispatcher("512", sender, view);
  dispatcher.SetDeviceMessageHandler(&handler);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // Texts separated by newlines; a text starting with "!" sets the current
  // device, "~" the rebooting one; the other texts get the instance prefix
  // unless they start with "#".
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    if (!line.empty() && line[0] == '!') {
      dispatcher.SetCurrentDeviceId(std::string(line.substr(1)));
    } else if (!line.empty() && line[0] == '~') {
      dispatcher.SetRebootingDeviceId(std::string(line.substr(1)));
    } else if (!line.empty() && line[0] == '#') {
      dispatcher.DispatchMessage(std::string(line.substr(1)), "10.0.0.2");
    } else {
      dispatcher.DispatchMessage("512%" + std::string(line), "10.0.0.2");
    }
  }
  // A device is listed once per name and MAC, whatever came in.
  const auto& rows = dispatcher.Devices().Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      if (rows[i].name == rows[j].name && rows[i].mac == rows[j].mac) __builtin_trap();
    }
  }
  return 0;
}
