// The command line's face of the protocol logic: errors and the debug log
// as lines on standard error, the rows kept for the command to print.
#pragma once

#include <string>

#include "protocol/device_view.h"

namespace zkv::cli {

class TCliDeviceView : public protocol::IDeviceView {
 public:
  explicit TCliDeviceView(bool verbose) : verbose_(verbose) {}

  void ClearDevices() override {}
  void AddDevice(const protocol::TDeviceRow&) override {}
  void ShowStatusPanel(const protocol::TStatusPanel& panel) override;
  void SetStatusBarText(int panel, const std::string& text) override;
  void SetCaption(const std::string&) override {}
  void SetEnabled(protocol::TViewControl, bool) override {}
  void ShowMessage(const std::string& text) override;
  void WriteDebugLog(const std::string& line) override;

  // The last message printed: a command does not print the same failure again.
  const std::string& LastMessage() const { return lastMessage_; }

  // Set when the second status-bar panel reported an error (the listen error).
  bool Failed() const { return failed_; }

 private:
  bool verbose_;
  bool failed_ = false;
  std::string lastMessage_;
};

}  // namespace zkv::cli
