// Random device texts, data and user actions through the dispatcher and the
// device exchange. Whatever arrives, a configuration is only ever sent to the
// device whose own package loaded, and no secret reaches the debug log.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "fuzz_package_view.h"
#include "protocol/device_exchange.h"

namespace {

using namespace zkv::protocol;

class TCheckingSender : public IMessageSender {
 public:
  const TDeviceExchange* exchange = nullptr;

  TSendError SendBroadcast(const std::string& message) override {
    if (message.find("%SetNetworkParams%") != std::string::npos &&
        (exchange == nullptr || exchange->DownloadStage() != TDownloadStage::Loaded ||
         message.rfind(exchange->DeviceId() + "%SetNetworkParams%", 0) != 0)) {
      __builtin_trap();
    }
    return std::nullopt;
  }
  TSendError SendStreamBroadcast(std::string_view) override { return std::nullopt; }
};

class TCheckingView : public IDeviceView {
 public:
  bool secretInInput = false;  // then the input itself may log it
  void ClearDevices() override {}
  void AddDevice(const TDeviceRow&) override {}
  void ShowStatusPanel(const TStatusPanel&) override {}
  void SetStatusBarText(int, const std::string&) override {}
  void SetCaption(const std::string&) override {}
  void SetEnabled(TViewControl, bool) override {}
  void ShowMessage(const std::string&) override {}
  void WriteDebugLog(const std::string& line) override {
    if (!secretInInput && line.find("pw-secret") != std::string::npos) __builtin_trap();
  }
};

class TInputReader : public IDataMessageReader {
 public:
  std::deque<TReceivedMessage> queue;
  TReceivedMessage ReadDataMessage(std::chrono::milliseconds, const std::string& sourceAddress) override {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (!sourceAddress.empty() && it->sourceAddress != sourceAddress) continue;
      TReceivedMessage message = std::move(*it);
      queue.erase(it);
      return message;
    }
    return {};
  }
  void ReturnUnread(std::vector<TReceivedMessage> messages) override {
    queue.insert(queue.begin(), std::make_move_iterator(messages.begin()), std::make_move_iterator(messages.end()));
  }
};

class TStepClock : public IClock {
 public:
  TTimePoint Now() const override { return now; }
  TTimePoint now{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TCheckingSender sender;
  TCheckingView view;
  zkv::fuzz::TFuzzView configView;
  TInputReader reader;
  TStepClock clock;
  zkv::TConfigurationSet set;
  TDispatcher dispatcher("512", sender, view);
  TDeviceExchange exchange(dispatcher, sender, reader, view, set, configView, clock);
  sender.exchange = &exchange;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  view.secretInInput = input.find("pw-secret") != std::string_view::npos;
  // One action per line: "!MAC" downloads from ZKV_mac-MAC, "S" saves, "L"
  // logs in, "C" cancels the login, "E" acknowledges an error, "T" lets 5 s
  // pass, "@ADDR" queues the rest of the line as data from ADDR ("\x01"
  // stands for a newline), anything else is a text from 10.0.0.2.
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    std::string line(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
    const char kind = line.empty() ? '\0' : line[0];
    if (kind == '!') {
      TDeviceRow row;
      row.name = "ZKV";
      // Listed devices never hold a "%": a record with one is no record.
      for (char c : line.substr(1)) {
        if (c != '%') row.mac += c;
      }
      row.authRequired = line.size() % 2 == 0;
      exchange.StartDownload(row, line.size() % 3 == 0);
    } else if (kind == 'S') {
      exchange.SaveAndApply();
    } else if (kind == 'L') {
      exchange.SubmitLogin(line.substr(1), "pw-secret");
    } else if (kind == 'C') {
      exchange.CancelLogin();
    } else if (kind == 'E') {
      exchange.AcknowledgeError();
    } else if (kind == 'T') {
      clock.now += std::chrono::seconds(5);
      exchange.CheckTimeout();
    } else if (kind == '@') {
      const std::size_t space = line.find(' ');
      std::string bytes = space == std::string::npos ? std::string() : line.substr(space + 1);
      for (char& c : bytes) c = c == '\x01' ? '\n' : c;
      reader.queue.push_back({bytes, line.substr(1, space == std::string::npos ? std::string::npos : space - 1)});
      exchange.OfferPackage(bytes, "10.0.0.2");
    } else {
      dispatcher.DispatchMessage("512%" + line, "10.0.0.2");
    }
  }
  return 0;
}
