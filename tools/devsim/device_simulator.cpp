#include "devsim/device_simulator.h"

namespace zkv::devsim {

TDeviceSimulator::TDeviceSimulator(std::vector<TSimulatedDevice> devices, protocol::TUdpSender sender,
                                   std::string senderAddress, std::chrono::milliseconds answerDelay)
    : devices_(std::move(devices)),
      sender_(std::move(sender)),
      senderAddress_(std::move(senderAddress)),
      answerDelay_(answerDelay) {}

bool TDeviceSimulator::OfferPackage(const protocol::TBytes&, const std::string&) { return false; }

void TDeviceSimulator::ReportListenError(const std::string& systemText) { listenError_ = systemText; }

void TDeviceSimulator::DispatchMessage(const std::string& text, const std::string&) {
  if (trace_) trace_(text);
  const std::size_t percent = text.find('%');
  if (percent == std::string::npos) return;
  const std::string tool = text.substr(0, percent);
  const std::string request = text.substr(percent + 1);
  if (request == "ZKVWhoHas") {
    // Each device asks who it is (the echo is its identity) and announces itself.
    for (const TSimulatedDevice& device : devices_) {
      Answer(tool + "%ZKVIdent%" + device.Identity());
      Answer(tool + "%" + device.Record());
    }
  }
}

void TDeviceSimulator::Answer(std::string text) {
  answers_.push_back({TClock::now() + answerDelay_, std::move(text)});
}

std::optional<TDeviceSimulator::TClock::time_point> TDeviceSimulator::SendDueAnswers(TClock::time_point now) {
  while (!answers_.empty() && answers_.front().due <= now) {
    if (sender_.SendText(senderAddress_, answers_.front().text)) ++sendFailures_;
    answers_.pop_front();
  }
  return NextAnswerDue();
}

std::optional<TDeviceSimulator::TClock::time_point> TDeviceSimulator::NextAnswerDue() const {
  if (answers_.empty()) return std::nullopt;
  return answers_.front().due;
}

}  // namespace zkv::devsim
