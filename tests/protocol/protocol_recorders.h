// Recording stand-ins for what the protocol logic talks to.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/clock.h"
#include "protocol/data_message_reader.h"
#include "protocol/device_message_handler.h"
#include "protocol/device_view.h"
#include "protocol/message_sender.h"

namespace zkv::protocol::testing {

// Records a message before returning failWith, so a test can also see what was handed over in a
// send that it made fail.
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
    // Stores its own copy of the bytes, since a string_view may not outlive the call.
    streams.emplace_back(data);
    return failWith;
  }
};

// rows mirrors the device list as it stands now, because ClearDevices empties it. The other
// vectors are histories that keep growing, so tests can check the order and number of calls.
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
  std::vector<std::string> icons;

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
  void SetDeviceIcons(std::string_view png) override { icons.emplace_back(png); }

  // The state a control was last set to; false when never set.
  bool IsEnabled(TViewControl control) const {
    // The newest entry wins, so the search runs backwards: after (A, on), (B, on), (A, off) the
    // answer for A is false.
    for (auto it = enabled.rbegin(); it != enabled.rend(); ++it) {
      if (it->first == control) return it->second;
    }
    return false;
  }
  // The empty check is needed because back() on an empty vector is undefined.
  TStatusPanel Panel() const { return panels.empty() ? TStatusPanel() : panels.back(); }
};

// Messages waiting to be read by the main thread, each with its sender.
class TQueuedDataReader : public IDataMessageReader {
 public:
  std::deque<TReceivedMessage> queue;
  // Timeouts are noted here but not waited for, so tests run without delay.
  std::vector<std::chrono::milliseconds> waits;

  // Takes the oldest message from sourceAddress, or the oldest of all when the address is empty.
  // Messages passed over keep their place; with no match a default-constructed message is
  // returned.
  TReceivedMessage ReadDataMessage(std::chrono::milliseconds timeout, const std::string& sourceAddress) override {
    waits.push_back(timeout);
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (!sourceAddress.empty() && it->sourceAddress != sourceAddress) continue;
      TReceivedMessage message = std::move(*it);
      // erase invalidates the iterator, so the message is moved out first and the loop is left
      // right after.
      queue.erase(it);
      return message;
    }
    return {};
  }
  void ReturnUnread(std::vector<TReceivedMessage> messages) override {
    // Goes back to the front in the given order: returning a, b to a queue holding c gives a, b,
    // c.
    queue.insert(queue.begin(), std::make_move_iterator(messages.begin()), std::make_move_iterator(messages.end()));
  }
};

// Time stands still until a test assigns now. It starts one hour after the epoch, so a test can
// also step back a little without going below zero.
class TManualTestClock : public IClock {
 public:
  TTimePoint Now() const override { return now; }
  TTimePoint now = TTimePoint(std::chrono::hours(1));
};

class TRecordingHandler : public IDeviceMessageHandler {
 public:
  std::vector<std::string> texts;
  std::vector<TBytes> packages;
  bool acceptPackages = false;

  void HandleDeviceMessage(const std::string& text, const std::string&) override { texts.push_back(text); }
  // Records the body whatever the answer, so refused packages can be checked too.
  bool OfferPackage(const TBytes& body, const std::string&) override {
    packages.push_back(body);
    return acceptPackages;
  }
};

}  // namespace zkv::protocol::testing
