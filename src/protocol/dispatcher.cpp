/*
 * Filters each received text and routes it. A text is logged, has to pass the instance test, and
 * is then either handled as an identity question or tried as a device record and offered to the
 * exchange. Two device ids set from outside decide that last step, so no text reaches the exchange
 * while both are empty. Package offers go straight to the handler, past the instance test and the
 * gate.
 */
#include "protocol/dispatcher.h"

#include <initializer_list>

#include "protocol/wire_fields.h"

namespace zkv::protocol {

namespace {

constexpr std::string_view kLoginRequest = "%SetNetworkParams%";

}  // namespace

std::string RedactForDebugLog(std::string_view text) {
  const std::size_t at = text.find(kLoginRequest);
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, at + kLoginRequest.size()));
}

std::string ListenErrorText(const std::string& systemText) {
  return "Cannot listen on UDP port " + std::to_string(kUdpPort) + ": " + systemText;
}

TDispatcher::TDispatcher(std::string instanceId, IMessageSender& sender, IDeviceView& view)
    : instanceId_(std::move(instanceId)), sender_(sender), view_(view) {}

TSendError TDispatcher::Discover() {
  // Emptied before the question goes out, so the answers fill a fresh list; a failed send leaves
  // it empty.
  ClearDevices();
  TSendError error = sender_.SendBroadcast("ZKVWhoHas");
  if (error) view_.ShowMessage(*error);
  return error;
}

void TDispatcher::ClearDevices() {
  view_.ClearDevices();
  devices_.Clear();
}

bool TDispatcher::OfferPackage(const TBytes& body, const std::string& sourceAddress) {
  return handler_ != nullptr && handler_->OfferPackage(body, sourceAddress);
}

void TDispatcher::DispatchMessage(const std::string& text, const std::string& sourceAddress) {
  view_.WriteDebugLog(RedactForDebugLog(text));
  // For instance "7", the text "7%dev%x" goes on as "dev%x"; one without "%" or with another
  // prefix ends here, though it is already logged.
  if (text.find('%') == std::string::npos || BeforeFirstPercent(text) != instanceId_) return;
  const std::string_view message = AfterFirstPercent(text);
  if (message.empty()) return;

  if (BeforeFirstPercent(message) == "ZKVIdent") {
    AnswerIdentityQuestion(AfterFirstPercent(message), sourceAddress);
    return;
  }
  if (IsDeviceRecord(message)) ListDevice(message, sourceAddress);
  if (PassesGate(message) && handler_ != nullptr) handler_->HandleDeviceMessage(std::string(message), sourceAddress);
}

void TDispatcher::ReportListenError(const std::string& systemText) {
  const std::string text = ListenErrorText(systemText);
  view_.WriteDebugLog(text);
  view_.SetStatusBarText(1, text);
}

void TDispatcher::AnswerIdentityQuestion(std::string_view echo, const std::string& sourceAddress) {
  // The answer repeats the peer's text from this tool's address: a text that
  // holds a device command would have the tool send that command for it.
  // The whole answer is checked: the echo's end and "%ZKVYourIPIS%" could join into one.
  const std::string answer = std::string(echo) + "%ZKVYourIPIS%" + sourceAddress;
  // An echo of "x%SetNetworkParams" holds no full command, but the answer
  // "x%SetNetworkParams%ZKVYourIPIS%..." does, and is refused.
  for (std::string_view command : {"%SetNetworkParams%", "%GetNetworkParams%", "%ExecuteCommand%"}) {
    if (answer.find(command) != std::string::npos) {
      view_.WriteDebugLog("Identity question holding a device command not answered (from " + sourceAddress + ")");
      return;
    }
  }
  // Sent unasked, in the middle of receiving: a failure is logged, not shown.
  if (TSendError error = sender_.SendBroadcast(answer)) {
    view_.WriteDebugLog(*error);
  }
}

void TDispatcher::ListDevice(std::string_view recordText, const std::string& sourceAddress) {
  const TDeviceRecord record = ParseDeviceRecord(recordText);
  // A repeated record leaves the first row as it is: a changed address or login flag gets in only
  // after the list was cleared.
  if (devices_.IsDeviceListed(record)) return;
  TDeviceRow row;
  std::tie(row.name, row.mac) = SplitIdentity(record.identity);
  row.ip = sourceAddress;
  row.host = record.host;
  row.hardware = record.hardware;
  row.firmware = record.firmware;
  // An unreadable flag asks for a login rather than risk sending without one.
  row.authRequired = ReadAuthFlag(record.authFlag).value_or(true);
  view_.AddDevice(devices_.Add(std::move(row)));
}

bool TDispatcher::PassesGate(std::string_view text) const {
  const std::string_view head = BeforeFirstPercent(text);
  // Without the empty test, a text with an empty head would match while no device is chosen.
  if (!currentDeviceId_.empty() && head == currentDeviceId_) return true;
  if (rebootingDeviceId_.empty()) return false;
  const std::size_t lineFeed = rebootingDeviceId_.find('\n');
  // Only the part before the line feed is compared: "dev\nrest" lets "dev%x" through. An id
  // without a line feed gives an empty view, which only a text with an empty head, such as "%x",
  // matches.
  const std::string_view rebooting =
      lineFeed == std::string::npos ? std::string_view() : std::string_view(rebootingDeviceId_).substr(0, lineFeed);
  return head == rebooting;
}

}  // namespace zkv::protocol
