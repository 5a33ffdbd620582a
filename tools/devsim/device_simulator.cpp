/*
 * Turns the text messages a tool sends into the answers a device would give, without sending any
 * of them at once. A request is cut into "%" fields, matched to a device by its identity and
 * passed to the download, apply or command path. These paths only queue answers with a due time,
 * so the owner has to keep calling SendDueAnswers for them to leave. An apply also waits for the
 * package that follows its request, so the data reader must be set before requests arrive, or the
 * apply ends as not received.
 */
#include "devsim/device_simulator.h"

#include <algorithm>

namespace zkv::devsim {

namespace {

constexpr std::string_view kServiceStatus =
    "zkv-device.service - ZKV device service\n"
    "     Loaded: loaded (/lib/systemd/system/zkv-device.service; enabled)\n"
    "     Active: active (running)";
constexpr std::string_view kServiceFailure =
    "Job for zkv-device.service failed because the control process exited with error code.";

// Takes the field up to the next "%" off the front of `rest`.
std::string TakeField(std::string& rest) {
  // With no "%" left, the whole of `rest` is the field and `rest` becomes empty, so further calls
  // give empty fields instead of failing. "admin%secret%x" gives "admin" and leaves "secret%x".
  const std::size_t at = rest.find('%');
  std::string field = rest.substr(0, at);
  rest.erase(0, at == std::string::npos ? rest.size() : at + 1);
  return field;
}

}  // namespace

TDeviceSimulator::TDeviceSimulator(std::vector<TSimulatedDevice> devices, protocol::TUdpSender sender,
                                   std::string senderAddress, TSimulatorOptions options)
    : devices_(std::move(devices)),
      sender_(std::move(sender)),
      senderAddress_(std::move(senderAddress)),
      options_(std::move(options)) {}

// Takes no package offered here: ReceiveConfiguration reads them itself through `reader_`, after
// the request they belong to.
bool TDeviceSimulator::OfferPackage(const protocol::TBytes&, const std::string&) { return false; }

void TDeviceSimulator::ReportListenError(const std::string& systemText) { listenError_ = systemText; }

// The pointer goes into `devices_`, which no method changes after construction, so it stays valid
// while a request is handled.
const TSimulatedDevice* TDeviceSimulator::FindDevice(const std::string& identity) const {
  const auto it = std::find_if(devices_.begin(), devices_.end(),
                               [&identity](const TSimulatedDevice& device) { return device.Identity() == identity; });
  return it == devices_.end() ? nullptr : &*it;
}

void TDeviceSimulator::DispatchMessage(const std::string& text, const std::string& sourceAddress) {
  Trace("heard " + text);
  const std::size_t percent = text.find('%');
  // Answers are led by the tool's name, so text without a "%" leaves nobody to address.
  if (percent == std::string::npos) return;
  const std::string tool = text.substr(0, percent);
  std::string request = text.substr(percent + 1);
  if (request == "ZKVWhoHas") {
    // Each device asks who it is (the echo is its identity) and announces itself.
    for (const TSimulatedDevice& device : devices_) {
      Answer(tool + "%ZKVIdent%" + device.Identity());
      Answer(tool + "%" + device.Record());
    }
    // Queued once per discovery, not once per device: with 3 devices and `bombCount` 2 the queue
    // gets six texts, then two bombs.
    for (int i = 0; i < options_.bombCount; ++i) AnswerData(options_.bomb);
    return;
  }
  const TSimulatedDevice* device = FindDevice(TakeField(request));
  if (device == nullptr) return;
  const std::string keyword = TakeField(request);
  if (keyword == "GetNetworkParams") {
    SendConfiguration(tool, *device);
  } else if (keyword == "SetNetworkParams") {
    // Login and password, or both empty; whatever follows is not looked at.
    const std::string login = TakeField(request);
    // The login was taken in a statement of its own because the operands of + may be evaluated in
    // either order. "admin%secret%" becomes "admin%secret"; two empty fields become "%".
    ReceiveConfiguration(tool, *device, login + "%" + TakeField(request), sourceAddress);
  } else if (keyword == "ExecuteCommand") {
    // Two fields are dropped and the rest is the command, any "%" of its own included: "a%b%set
    // 5%" is echoed as "set 5%".
    TakeField(request);
    TakeField(request);
    Answer(tool + "%" + device->Identity() + "%SrvRnCmd%executed: " + request);
  }
}

// A device's own folder comes before the shared one. With neither, a download gets no answer and
// an apply ends without reading a package.
const TDeviceFolder* TDeviceSimulator::FolderOf(const TSimulatedDevice& device) const {
  if (device.folder) return &*device.folder;
  return options_.folder ? &*options_.folder : nullptr;
}

void TDeviceSimulator::SendConfiguration(const std::string& tool, const TSimulatedDevice& device) {
  const TDeviceFolder* folder = FolderOf(device);
  if (folder == nullptr) return;
  const std::string prefix = tool + "%" + device.Identity() + "%";
  if (const std::optional<std::string> icons = folder->Icons()) {
    // Announces name and size of the data message queued right after it; the two must stay in this
    // order.
    Answer(prefix + "ZKVCatheFile:ICONS:" + std::string(kIconsFileName) + ":Icons:" + std::to_string(icons->size()) +
           "%");
    AnswerData(*icons);
  }
  std::string package;
  // Icons queued above still go out when the package cannot be built, but "SendingConfig" is then
  // not sent.
  if (auto error = folder->BuildPackage(device.Identity(), tool, options_.extraFiles, package)) {
    Trace("cannot serve: " + *error);
    return;
  }
  Answer(prefix + "SendingConfig%");
  if (!options_.noPackage) AnswerData(std::move(package));
  if (options_.staleStatus) AnswerGoodStatus(prefix);
}

void TDeviceSimulator::AnswerGoodStatus(const std::string& prefix) {
  Answer(prefix + "SrvRest%Rest%");
  Answer(prefix + "SrvRest%Stat%" + std::string(kServiceStatus));
}

void TDeviceSimulator::ReceiveConfiguration(const std::string& tool, const TSimulatedDevice& device,
                                            const std::string& login, const std::string& sourceAddress) {
  const std::string prefix = tool + "%" + device.Identity() + "%";
  // The package follows the request; other messages from that address
  // (our own answers heard back among them) are passed over.
  const TDeviceFolder* folder = FolderOf(device);
  std::optional<std::vector<TReceivedFile>> files;
  std::string error = "no package";
  // Several tools may send from one address at once (the bulk commands'
  // workers): their requests and packages are handed back, not lost.
  std::vector<protocol::TReceivedMessage> passedOver;
  // One deadline covers the whole search, so messages passed over do not extend the wait.
  const auto deadline = TClock::now() + options_.packageWait;
  while (!files && reader_ != nullptr && folder != nullptr) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
    if (left.count() <= 0) break;
    protocol::TReceivedMessage message = reader_->ReadDataMessage(left, sourceAddress);
    if (message.body.empty()) break;
    files = folder->ReadPackage(message.body, device.Identity(), error);
    if (!files) passedOver.push_back(std::move(message));
  }
  if (reader_ != nullptr) reader_->ReturnUnread(std::move(passedOver));
  // Checked only after the reading above, so a refused request has still used up its package.
  if (options_.login && login != options_.login->first + "%" + options_.login->second) {
    Trace("login refused");
    Answer(prefix + "AuthError");
    return;
  }
  if (!files) {
    Trace("configuration not received: " + error);
    return;
  }
  // A write error goes back as the service status, and none of the apply messages below are sent.
  if (auto writeError = folder->WriteFiles(*files)) {
    Trace(*writeError);
    Answer(prefix + "SrvRest%Stat%" + *writeError);
    return;
  }
  Trace("configuration written: " + std::to_string(files->size()) + " file(s) for " + device.Identity());
  if (options_.statusBeforeApply) AnswerGoodStatus(prefix);
  if (options_.readyWithoutReboot) Answer(prefix + "DeviceReadyToWork");
  Answer(prefix + "WaitFORCFGCheckAndAply");
  // A reboot wins over a failing service when both options are set.
  if (options_.reboot) {
    Answer(prefix + "WaitToReboot");
    // Back up, the device no longer knows who it was talking to.
    Answer(tool + "%DeviceReadyToWork", options_.rebootTime);
  } else if (options_.failService) {
    Answer(prefix + "SrvRest%Rest%" + std::string(kServiceFailure));
  } else {
    AnswerGoodStatus(prefix);
  }
}

void TDeviceSimulator::Answer(std::string text, std::chrono::milliseconds after) { Enqueue(std::move(text), false, after); }

void TDeviceSimulator::AnswerData(std::string data) { Enqueue(std::move(data), true, {}); }

void TDeviceSimulator::Enqueue(std::string bytes, bool isData, std::chrono::milliseconds after) {
  // The extra time adds to the general delay: with `answerDelay` 100 ms and `rebootTime` 500 ms
  // the ready message is due after 600 ms, and answers made meanwhile can be inserted ahead of it.
  TAnswer answer{TClock::now() + options_.answerDelay + after, std::move(bytes), isData};
  // Stable: answers due at the same time go out in the order they were made.
  const auto at = std::upper_bound(answers_.begin(), answers_.end(), answer.due,
                                   [](TClock::time_point due, const TAnswer& a) { return due < a.due; });
  answers_.insert(at, std::move(answer));
}

// Stops at the first answer not yet due, which is enough because the queue is sorted. A failed
// send is counted and its answer dropped, not tried again.
std::optional<TDeviceSimulator::TClock::time_point> TDeviceSimulator::SendDueAnswers(TClock::time_point now) {
  while (!answers_.empty() && answers_.front().due <= now) {
    const TAnswer& answer = answers_.front();
    const protocol::TSendError error = answer.isData ? sender_.SendData(senderAddress_, answer.bytes)
                                                     : sender_.SendText(senderAddress_, answer.bytes);
    if (error) ++sendFailures_;
    answers_.pop_front();
  }
  return NextAnswerDue();
}

std::optional<TDeviceSimulator::TClock::time_point> TDeviceSimulator::NextAnswerDue() const {
  if (answers_.empty()) return std::nullopt;
  return answers_.front().due;
}

}  // namespace zkv::devsim
