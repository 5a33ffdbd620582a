// TDeviceExchange: download of a device's configuration and Save and Apply,
// driven by the user's actions and by the device's texts that pass the
// dispatcher's gate. It keeps the configuration with the device it came from:
// Save is possible only once that device's own package has loaded, and the
// edits stay until the device confirms that it applied them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/clock.h"
#include "protocol/configuration_set.h"
#include "protocol/configuration_view.h"
#include "protocol/data_message_reader.h"
#include "protocol/device_list.h"
#include "protocol/device_message_handler.h"
#include "protocol/device_view.h"
#include "protocol/dispatcher.h"
#include "protocol/exchange_texts.h"
#include "protocol/message_sender.h"
#include "protocol/package_reader.h"

namespace zkv::protocol {

struct TExchangeTimeouts {
  std::chrono::milliseconds icons{2000};
  std::chrono::milliseconds anyFile{5000};
  std::chrono::milliseconds package{2500};
  std::chrono::milliseconds download{10000};  // a download started from the menu
};

enum class TDownloadStage {
  None,
  InProgress,
  Loaded,  // the device's package loaded in full; Save is possible
  Failed,  // timed out, or the package was damaged
};

enum class TApplyStage {
  None,
  AwaitingLogin,
  Sent,       // request and package sent, no answer yet
  Applying,   // "WaitFORCFGCheckAndAply"
  Rebooting,  // "WaitToReboot"
  Applied,    // a good service status while Applying, or "DeviceReadyToWork" while Rebooting: the
              // configuration is the device's now. Each answer counts only in the stage it ends.
  Failed,     // refused login, failed service, send error
};

class TDeviceExchange : public IDeviceMessageHandler {
 public:
  TDeviceExchange(TDispatcher& dispatcher, IMessageSender& sender, IDataMessageReader& reader, IDeviceView& view,
                  TConfigurationSet& set, IConfigurationView& configView,
                  const IClock& clock = TSteadyClock::Instance(), TExchangeTimeouts timeouts = {},
                  TExchangeTexts texts = {});
  ~TDeviceExchange() override;
  TDeviceExchange(const TDeviceExchange&) = delete;
  TDeviceExchange& operator=(const TDeviceExchange&) = delete;

  // ListView1DblClick (`fromMenu` false) and ConfigRecvFilesMnItmClick
  // (`fromMenu` true: the download timeout runs).
  void StartDownload(const TDeviceRow& row, bool fromMenu);
  // savebtnClick: sends the configuration, or asks for a login first when
  // the device's row asked for one.
  void SaveAndApply();
  // authokbtnClick. False, with nothing sent and the login box still open,
  // when the login or the password holds a "%".
  bool SubmitLogin(const std::string& login, const std::string& password);
  // authcnclbtnClick
  void CancelLogin();
  // The engineer stops waiting for a download: the rest of it, should it
  // still come, is not loaded, and no timeout is reported for it.
  void CancelDownload();
  // errokbtnClick
  void AcknowledgeError();
  // Runs one of DeviceCommands on the device the configuration came from.
  TSendError RunDeviceCommand(const std::string& commandText);

  // A newly chosen language: texts shown from now on use it.
  void SetTexts(TExchangeTexts texts) { texts_ = std::move(texts); }
  const TExchangeTexts& Texts() const { return texts_; }

  // The front end's timer calls this at TimeoutDue(); the clock decides.
  void CheckTimeout();
  std::optional<IClock::TTimePoint> TimeoutDue() const { return timeoutDue_; }

  void HandleDeviceMessage(const std::string& text, const std::string& sourceAddress) override;
  bool OfferPackage(const TBytes& body, const std::string& sourceAddress) override;

  TDownloadStage DownloadStage() const { return downloadStage_; }
  TApplyStage ApplyStage() const { return applyStage_; }
  // The device answered "SendingConfig" but its package did not follow.
  bool PackageMissed() const { return packageMissed_; }
  // The device the loaded configuration came from.
  const std::string& DeviceId() const { return deviceId_; }
  // The status text of the last failure, empty when none.
  const std::string& LastError() const { return lastError_; }
  // The output of the last device command, once its answer came.
  const std::optional<std::string>& CommandOutput() const { return commandOutput_; }

 private:
  void OnWaitToReboot();
  void OnWaitForApply();
  void OnDeviceReady();
  void OnFileNotice(std::string_view notice, const std::string& sourceAddress);
  void OnSendingConfig(const std::string& sourceAddress);
  void OnServiceResult(std::string_view result);
  void OnCommandOutput(std::string_view output);

  // Loads a package; `deviceId` empty when it came from the device's own
  // address. `ignoredWhy` receives why a package was ignored.
  TPackageResult LoadPackage(std::string_view compressed, std::string_view deviceId,
                             std::string* ignoredWhy = nullptr);
  TSendError SendConfiguration(const std::string& request);
  void ShowError(const std::string& text);
  void FailApply(const std::string& text);
  void FinishApply();
  bool ApplyInProgress() const;
  // Save, the device commands and the editor, together.
  void SetEditorAvailable(bool available);
  void ShowPanel() { view_.ShowStatusPanel(panel_); }
  std::string CurrentDeviceId() const { return dispatcher_.CurrentDeviceId(); }
  void Acknowledge(const std::string& what);

  TDispatcher& dispatcher_;
  IMessageSender& sender_;
  IDataMessageReader& reader_;
  IDeviceView& view_;
  TConfigurationSet& set_;
  IConfigurationView& configView_;
  const IClock& clock_;
  const TExchangeTimeouts timeouts_;
  TExchangeTexts texts_;

  TStatusPanel panel_;
  std::string deviceId_;
  bool deviceAuthRequired_ = true;
  TDownloadStage downloadStage_ = TDownloadStage::None;
  TApplyStage applyStage_ = TApplyStage::None;
  bool packageMissed_ = false;
  std::optional<IClock::TTimePoint> timeoutDue_;
  std::string lastError_;
  std::optional<std::string> commandOutput_;
};

}  // namespace zkv::protocol
