#include "protocol/device_exchange.h"

#include <algorithm>
#include <vector>

#include "protocol/file_name_check.h"
#include "protocol/icon_strip.h"
#include "protocol/package_compression.h"
#include "protocol/package_header.h"
#include "protocol/package_writer.h"
#include "protocol/png_chunks.h"
#include "protocol/wire_fields.h"

namespace zkv::protocol {

namespace {

constexpr std::string_view kFileNotice = "ZKVCatheFile";

// The panel states the exchange shows; every other control hidden.
TStatusPanel Panel(bool visible, std::string text, bool isError, bool progress, bool loginBox, bool errorOk) {
  TStatusPanel panel;
  panel.visible = visible;
  panel.text = std::move(text);
  panel.isError = isError;
  panel.progressVisible = progress;
  panel.loginBoxVisible = loginBox;
  panel.errorOkVisible = errorOk;
  return panel;
}

bool IsIconStrip(std::string_view png) {
  const std::optional<TPngSize> size = ReadPngSize(png);
  return size && size->width == kIconSize && size->height == kIconSize * kIconCount;
}

}  // namespace

TDeviceExchange::TDeviceExchange(TDispatcher& dispatcher, IMessageSender& sender, IDataMessageReader& reader,
                                 IDeviceView& view, TConfigurationSet& set, IConfigurationView& configView,
                                 const IClock& clock, TExchangeTimeouts timeouts, TExchangeTexts texts)
    : dispatcher_(dispatcher),
      sender_(sender),
      reader_(reader),
      view_(view),
      set_(set),
      configView_(configView),
      clock_(clock),
      timeouts_(timeouts),
      texts_(std::move(texts)) {
  dispatcher_.SetDeviceMessageHandler(this);
}

TDeviceExchange::~TDeviceExchange() { dispatcher_.SetDeviceMessageHandler(nullptr); }

void TDeviceExchange::StartDownload(const TDeviceRow& row, bool fromMenu) {
  if (row.name.empty()) return;
  const std::string deviceId = row.Identifier();
  panel_.text = texts_.StatusWaitParams;
  panel_.isError = false;
  ShowPanel();
  configView_.ClearShownPath();
  // Until this device's package has loaded, whatever the editor still holds
  // belongs to another device and must not be sent to this one.
  SetEditorAvailable(false);
  set_.DeviceCommands().clear();
  downloadStage_ = TDownloadStage::None;
  applyStage_ = TApplyStage::None;
  packageMissed_ = false;
  timeoutDue_.reset();
  lastError_.clear();
  commandOutput_.reset();
  if (TSendError error = sender_.SendBroadcast(deviceId + "%GetNetworkParams%%")) {
    lastError_ = *error;
    view_.ShowMessage(*error);
    return;
  }
  dispatcher_.SetCurrentDeviceId(deviceId);
  deviceId_ = deviceId;
  deviceAuthRequired_ = row.authRequired;
  downloadStage_ = TDownloadStage::InProgress;
  view_.SetCaption(std::string(kProgramCaption) + ": " + deviceId);
  if (fromMenu) {
    timeoutDue_ = clock_.Now() + timeouts_.download;
  } else {
    view_.SetStatusBarText(1, "Downloading data...");
  }
}

void TDeviceExchange::SaveAndApply() {
  if (downloadStage_ != TDownloadStage::Loaded || set_.Files().empty()) return;
  if (applyStage_ == TApplyStage::AwaitingLogin) return;
  dispatcher_.ClearDevices();
  // The answers of the device being applied pass the gate until the end.
  dispatcher_.SetCurrentDeviceId(deviceId_);
  lastError_.clear();
  if (!deviceAuthRequired_) {
    SendConfiguration(deviceId_ + "%SetNetworkParams%%%");
    return;
  }
  panel_ = Panel(true, texts_.StatusNeedAuth, false, false, true, false);
  ShowPanel();
  SetEditorAvailable(false);
  applyStage_ = TApplyStage::AwaitingLogin;
}

bool TDeviceExchange::SubmitLogin(const std::string& login, const std::string& password) {
  if (applyStage_ != TApplyStage::AwaitingLogin) return false;
  if (login.find('%') != std::string::npos || password.find('%') != std::string::npos) {
    view_.ShowMessage(texts_.LoginPercentRefused);
    return false;
  }
  panel_ = {};
  ShowPanel();
  // The package follows the login as it follows the request without one.
  const TSendError error = SendConfiguration(deviceId_ + "%SetNetworkParams%" + login + "%" + password + "%");
  if (!error) dispatcher_.Discover();
  return true;
}

void TDeviceExchange::CancelLogin() {
  if (applyStage_ != TApplyStage::AwaitingLogin) return;
  panel_ = {};
  ShowPanel();
  applyStage_ = TApplyStage::None;
  SetEditorAvailable(true);
  dispatcher_.Discover();
}

void TDeviceExchange::AcknowledgeError() {
  panel_ = Panel(false, "", false, true, false, false);
  ShowPanel();
  dispatcher_.Discover();
}

TSendError TDeviceExchange::RunDeviceCommand(const std::string& commandText) {
  if (deviceId_.empty()) return std::string("no device chosen");
  commandOutput_.reset();
  dispatcher_.SetCurrentDeviceId(deviceId_);
  TSendError error = sender_.SendBroadcast(deviceId_ + "%ExecuteCommand%%%" + commandText);
  if (error) view_.ShowMessage(*error);
  return error;
}

void TDeviceExchange::CancelDownload() {
  if (downloadStage_ != TDownloadStage::InProgress) return;
  downloadStage_ = TDownloadStage::Failed;
  timeoutDue_.reset();
  panel_ = TStatusPanel{};
  ShowPanel();
  view_.SetStatusBarText(1, "");
  view_.SetCaption(std::string(kProgramCaption));
}

void TDeviceExchange::CheckTimeout() {
  if (!timeoutDue_ || clock_.Now() < *timeoutDue_) return;
  timeoutDue_.reset();
  ShowError(texts_.StatusTimeOutErrOccured);
  view_.SetCaption(std::string(kProgramCaption));
  // A package that comes after the user was told it did not is not loaded.
  if (downloadStage_ == TDownloadStage::InProgress) downloadStage_ = TDownloadStage::Failed;
}

void TDeviceExchange::HandleDeviceMessage(const std::string& text, const std::string& sourceAddress) {
  const std::string_view message = AfterFirstPercent(text);
  if (message == "WaitToReboot") return OnWaitToReboot();
  if (message == "WaitFORCFGCheckAndAply") return OnWaitForApply();
  if (message == "DeviceReadyToWork") return OnDeviceReady();
  if (message == "AuthError") return FailApply(texts_.StatusAuthErrOccured);
  std::string_view rest = message;
  if (TakeField(rest, ':') == kFileNotice && message.find(':') != std::string_view::npos) {
    return OnFileNotice(rest, sourceAddress);
  }
  const std::string_view keyword = BeforeFirstPercent(message);
  const std::string_view body = AfterFirstPercent(message);
  if (keyword == "SendingConfig") return OnSendingConfig(sourceAddress);
  if (keyword == "SrvRest") return OnServiceResult(body);
  if (keyword == "SrvRnCmd") return OnCommandOutput(body);
  if (keyword == "ClientAdditionalConfig") view_.WriteDebugLog(std::string(message));
}

bool TDeviceExchange::OfferPackage(const TBytes& body, const std::string&) {
  if (downloadStage_ != TDownloadStage::InProgress) {
    // Another tool's package, our own heard back, or one nobody waits for:
    // taken off the text path, never loaded. Its header is enough to tell a
    // zlib stream; inflating the rest could cost hundreds of megabytes.
    std::string head;
    return DecompressPackage(body, PackageHeader::kSize, head) != TDecompressResult::NotCompressed;
  }
  return LoadPackage(body, deviceId_) != TPackageResult::NotCompressed;
}

void TDeviceExchange::OnWaitToReboot() {
  view_.ShowMessage(texts_.StatusWaitReboot);
  dispatcher_.ClearDevices();
  SetEditorAvailable(false);
  dispatcher_.SetRebootingDeviceId(CurrentDeviceId());
  if (applyStage_ == TApplyStage::Sent || applyStage_ == TApplyStage::Applying) applyStage_ = TApplyStage::Rebooting;
}

void TDeviceExchange::OnWaitForApply() {
  // Only the answer to the package just sent starts applying; one heard at
  // any other time is stale or forged.
  if (applyStage_ != TApplyStage::Sent) {
    view_.WriteDebugLog("WaitFORCFGCheckAndAply ignored: no configuration was just sent");
    return;
  }
  panel_ = Panel(true, texts_.StatusWaitApply, false, true, false, false);
  ShowPanel();
  dispatcher_.ClearDevices();
  SetEditorAvailable(false);
  applyStage_ = TApplyStage::Applying;
}

void TDeviceExchange::OnDeviceReady() {
  // Back from a reboot it announced: only that ends an apply. Without one
  // (before "WaitToReboot", or while it still applies) it proves nothing.
  const bool rebootAnnounced = !dispatcher_.RebootingDeviceId().empty();
  if (applyStage_ != TApplyStage::Rebooting && (ApplyInProgress() || !rebootAnnounced)) {
    view_.WriteDebugLog("DeviceReadyToWork ignored: no reboot was announced");
    return;
  }
  panel_.errorOkVisible = false;
  panel_.progressVisible = true;
  panel_.text.clear();
  panel_.isError = false;
  ShowPanel();
  dispatcher_.SetRebootingDeviceId("");
  FinishApply();
  dispatcher_.Discover();
}

void TDeviceExchange::OnFileNotice(std::string_view notice, const std::string& sourceAddress) {
  const std::string_view kind = TakeField(notice, ':');
  if (kind == "ICONS" || kind == "ANY") {
    const bool icons = kind == "ICONS";
    const std::string_view name = TakeField(notice, ':');
    view_.WriteDebugLog("Downloading file: " + std::string(name));
    TakeField(notice, ':');  // the label
    const std::string_view size = TakeField(notice, '%');
    view_.WriteDebugLog((icons ? "IconsSize: " : "FileSize: ") + std::string(size) + " bytes");
    const TReceivedMessage data =
        reader_.ReadDataMessage(icons ? timeouts_.icons : timeouts_.anyFile, sourceAddress);
    if (icons && !data.body.empty()) {
      // Checked before any decoding: a small file must not ask for a huge image.
      if (!IsIconStrip(data.body)) {
        view_.WriteDebugLog("Icons refused: not a " + std::to_string(kIconSize) + " x " +
                            std::to_string(kIconSize * kIconCount) + " PNG image");
        return;
      }
      view_.SetDeviceIcons(data.body);
    }
  }
  Acknowledge("%OkFileRecive");
}

void TDeviceExchange::OnSendingConfig(const std::string& sourceAddress) {
  if (downloadStage_ != TDownloadStage::InProgress) {
    view_.WriteDebugLog("No download in progress: the configuration is not loaded");
    return;
  }
  // Read from the address that announced it, so it is that device's package.
  // What else that address sent meanwhile (a package for another tool, say)
  // is handed over afterwards as usual.
  std::vector<TReceivedMessage> passedOver;
  const auto deadline = std::chrono::steady_clock::now() + timeouts_.package;
  bool loaded = false;
  std::string ignoredWhy;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    TReceivedMessage data = reader_.ReadDataMessage(std::max(left, std::chrono::milliseconds(0)), sourceAddress);
    if (data.body.empty()) break;
    std::string why;
    const TPackageResult result = LoadPackage(data.body, {}, &why);
    if (result != TPackageResult::NotCompressed && result != TPackageResult::Ignored) {
      loaded = true;
      break;
    }
    if (result == TPackageResult::Ignored) ignoredWhy = why;
    passedOver.push_back(std::move(data));
  }
  reader_.ReturnUnread(std::move(passedOver));
  if (!loaded) {
    packageMissed_ = true;
    // A package came but was not this download's: the user learns why, not that none came.
    if (!ignoredWhy.empty()) lastError_ = "the device's package was not loaded: " + ignoredWhy;
    Acknowledge("%ErrorConfigNotRecived");
  }
}

TPackageResult TDeviceExchange::LoadPackage(std::string_view compressed, std::string_view deviceId,
                                            std::string* ignoredWhy) {
  TDevicePackageLoad load;
  load.deviceId = deviceId;
  // The download's time runs on while its package loads.
  if (timeoutDue_) load.deadline = std::chrono::steady_clock::now() + (*timeoutDue_ - clock_.Now());
  const TPackageResult result = ProcessDevicePackage(set_, configView_, compressed, dispatcher_.InstanceId(), load);
  if (result == TPackageResult::Ignored && ignoredWhy != nullptr) *ignoredWhy = load.refusal;
  if (result == TPackageResult::NotCompressed || result == TPackageResult::Ignored) return result;
  timeoutDue_.reset();
  Acknowledge("%OkConfigRecived");
  if (result == TPackageResult::Loaded) {
    downloadStage_ = TDownloadStage::Loaded;
    SetEditorAvailable(true);
  } else {
    // A partly loaded configuration sent back would cost the device files.
    downloadStage_ = TDownloadStage::Failed;
    lastError_ = result == TPackageResult::Damaged ? std::string(kCorruptedText) : "package refused: " + load.refusal;
  }
  return result;
}

void TDeviceExchange::OnServiceResult(std::string_view result) {
  std::string_view rest = result;
  const std::string_view action = TakeField(rest, '%');
  const std::string output(rest);
  if (action == "Rest") {
    if (output.empty()) {
      view_.WriteDebugLog("Restart: OK");
    } else {
      FailApply(texts_.StatusRestServiceErrOccured);
    }
  } else if (action == "Stat") {
    if (output.find("Loaded: loaded") != std::string::npos) {
      // A good status ends only the apply the device said it was doing: one
      // sent before "WaitFORCFGCheckAndAply" (or left over from earlier)
      // would report a configuration applied that a failed restart follows.
      if (applyStage_ != TApplyStage::Applying) {
        view_.WriteDebugLog("Status ignored: the device is not applying a configuration");
        view_.WriteDebugLog(output);
        return;
      }
      view_.WriteDebugLog("Status: OK");
      panel_ = Panel(false, "", false, true, false, false);
      ShowPanel();
      dispatcher_.SetRebootingDeviceId("");
      FinishApply();
      dispatcher_.Discover();
    } else {
      FailApply(texts_.StatusRestServiceErrOccured);
    }
  }
  view_.WriteDebugLog(output);
}

void TDeviceExchange::OnCommandOutput(std::string_view output) {
  view_.WriteDebugLog(std::string(output));
  commandOutput_ = std::string(output);
}

TSendError TDeviceExchange::SendConfiguration(const std::string& request) {
  applyStage_ = TApplyStage::Sent;
  std::vector<std::string> names;
  for (const auto& file : set_.Files()) names.push_back(file->FileName());
  // A name cut to its record's field would reach the device as another file.
  TSendError error = CheckRecordFileNames(names);
  if (!error) {
    const std::string package = CompressPackage(BuildPackage(set_, dispatcher_.InstanceId(), deviceId_));
    error = sender_.SendBroadcast(request);
    if (!error) error = sender_.SendStreamBroadcast(package);
  }
  if (error) {
    view_.ShowMessage(*error);
    FailApply(*error);
  }
  return error;
}

void TDeviceExchange::ShowError(const std::string& text) {
  panel_ = Panel(true, text, true, false, false, true);
  ShowPanel();
  lastError_ = text;
}

void TDeviceExchange::FailApply(const std::string& text) {
  ShowError(text);
  if (!ApplyInProgress()) return;
  applyStage_ = TApplyStage::Failed;
  // Nothing was applied: the engineer gets the edits back to correct or resend.
  dispatcher_.SetCurrentDeviceId("");
  SetEditorAvailable(downloadStage_ == TDownloadStage::Loaded);
}

bool TDeviceExchange::ApplyInProgress() const {
  return applyStage_ == TApplyStage::Sent || applyStage_ == TApplyStage::Applying ||
         applyStage_ == TApplyStage::Rebooting || applyStage_ == TApplyStage::AwaitingLogin;
}

void TDeviceExchange::FinishApply() {
  if (!ApplyInProgress() || applyStage_ == TApplyStage::AwaitingLogin) return;
  applyStage_ = TApplyStage::Applied;
  downloadStage_ = TDownloadStage::None;
  dispatcher_.SetCurrentDeviceId("");
  SetEditorAvailable(false);
  set_.Close(configView_);
  set_.DeviceCommands().clear();
  view_.SetCaption(std::string(kProgramCaption));
}

void TDeviceExchange::SetEditorAvailable(bool available) {
  view_.SetEnabled(TViewControl::SaveButton, available);
  view_.SetEnabled(TViewControl::Editor, available);
  view_.SetEnabled(TViewControl::DeviceCommandsButton, available && !set_.DeviceCommands().empty());
}

void TDeviceExchange::Acknowledge(const std::string& what) {
  // Sent in the middle of receiving: a failure is logged, not shown.
  if (TSendError error = sender_.SendBroadcast(CurrentDeviceId() + what)) view_.WriteDebugLog(*error);
}

}  // namespace zkv::protocol
