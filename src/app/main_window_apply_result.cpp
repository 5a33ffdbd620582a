// Saying what happened after Save and Apply: once the device has confirmed
// the new configuration, the status panel and the status bar say so with
// the time, and the engineer is offered the device's configuration again,
// since the editor empties out when the apply ends.
#include <QTime>
#include <QTimer>

#include "app/main_window.h"
#include "protocol/device_exchange.h"
#include "protocol/dispatcher.h"

namespace zkv::app {

void Tfmain::WatchApply() { appliedDeviceId_ = exchange_->DeviceId(); }

void Tfmain::NoticeApplyFinished() {
  if (appliedDeviceId_.empty() || exchange_ == nullptr) return;
  // Only the device's confirmation ends an apply as Applied; a refusal or a
  // timeout is said by the exchange itself.
  if (exchange_->ApplyStage() != protocol::TApplyStage::Applied) return;
  std::string deviceId = std::move(appliedDeviceId_);
  appliedDeviceId_.clear();
  // The exchange is still finishing: the question waits until it is done.
  QTimer::singleShot(0, this, [this, deviceId] { AnnounceApplied(deviceId); });
}

void Tfmain::AnnounceApplied(const std::string& deviceId) {
  const std::string text =
      windowTexts_.ConfigurationApplied + " " + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
  protocol::TStatusPanel panel;
  panel.visible = true;
  panel.text = text;
  ShowStatusPanel(panel);
  SetStatusBarText(1, text);
  // What was edited is on the device now and the editor is empty: an undo
  // would bring back files nobody sees, to be sent by the next Save.
  history_.Clear();
  UpdateUndoCommands();
  if (!Prompts().AskDownloadAgain(this, Caption(), QString::fromStdString(windowTexts_.DownloadAgainQuestion))) return;
  redownloadId_ = deviceId;
  if (dispatcher_->Devices().Find(deviceId) != nullptr) {
    DownloadAgain();
  } else {
    // Rebooted or not listed since the send: found again first.
    dispatcher_->Discover();
  }
}

void Tfmain::DownloadAgain() {
  if (redownloadId_.empty() || dispatcher_->Devices().Find(redownloadId_) == nullptr) return;
  const std::string deviceId = std::move(redownloadId_);
  redownloadId_.clear();
  DownloadFrom(deviceId, false);
}

}  // namespace zkv::app
