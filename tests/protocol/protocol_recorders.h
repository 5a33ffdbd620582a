// Recording stand-ins for what the protocol logic talks to.
#pragma once

#include <string>
#include <vector>

#include "protocol/device_message_handler.h"
#include "protocol/device_view.h"
#include "protocol/message_sender.h"

namespace zkv::protocol::testing {

class TRecordingSender : public IMessageSender {
 public:
  std::vector<std::string> broadcasts;
  std::vector<std::string> streams;
  TSendError failWith;

  TSendError SendBroadcast(const std::string& message) override {
    broadcasts.push_back(message);
    return failWith;
  }
  TSendError SendStreamBroadcast(std::string_view data) override {
    streams.emplace_back(data);
    return failWith;
  }
};

class TRecordingView : public IDeviceView {
 public:
  std::vector<TDeviceRow> rows;
  int clears = 0;
  std::vector<std::string> log;
  std::vector<std::string> messages;
  std::vector<std::pair<int, std::string>> statusBar;
  std::vector<TStatusPanel> panels;
  std::vector<std::string> captions;
  std::vector<std::pair<TViewControl, bool>> enabled;

  void ClearDevices() override {
    rows.clear();
    ++clears;
  }
  void AddDevice(const TDeviceRow& row) override { rows.push_back(row); }
  void ShowStatusPanel(const TStatusPanel& panel) override { panels.push_back(panel); }
  void SetStatusBarText(int panel, const std::string& text) override { statusBar.emplace_back(panel, text); }
  void SetCaption(const std::string& caption) override { captions.push_back(caption); }
  void SetEnabled(TViewControl control, bool on) override { enabled.emplace_back(control, on); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void WriteDebugLog(const std::string& line) override { log.push_back(line); }
};

class TRecordingHandler : public IDeviceMessageHandler {
 public:
  std::vector<std::string> texts;
  std::vector<TBytes> packages;
  bool acceptPackages = false;

  void HandleDeviceMessage(const std::string& text, const std::string&) override { texts.push_back(text); }
  bool OfferPackage(const TBytes& body, const std::string&) override {
    packages.push_back(body);
    return acceptPackages;
  }
};

}  // namespace zkv::protocol::testing
