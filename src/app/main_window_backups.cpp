// The main window's side of the way back: what the device has (the change
// set's "before"), the backups kept on every download and before every send,
// and loading one of them into the editor.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <chrono>
#include <string_view>

#include "app/main_window.h"
#include "app/restore_form.h"
#include "app/send_review.h"
#include "compare/change_set.h"
#include "protocol/package_reader.h"
#include "protocol/quiet_configuration_view.h"
#include "ui_main_window.h"

namespace zkv::app {
namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The backup's texts, nothing when it does not load in full.
std::optional<compare::TConfigurationTexts> BackupTexts(const std::filesystem::path& file) {
  TConfigurationSet aside;
  // Loaded aside, to count its differences or to test it: the window is not touched.
  TQuietConfigurationView quiet;
  if (compare::LoadBackup(file, aside, quiet)) return std::nullopt;
  return compare::TextsOf(aside);
}

}  // namespace

void Tfmain::ConnectBackupCommands() {
  RestoreMnItm_ = new QAction(this);
  RestoreMnItm_->setObjectName(QStringLiteral("RestoreMnItm"));
  ui_->ConfigMnItm->insertAction(ui_->ConfigCloseMnItm, RestoreMnItm_);
  RestoreMnItm_->setEnabled(false);
  connect(RestoreMnItm_, &QAction::triggered, this, &Tfmain::RestoreMnItmClick);
  ApplyBackupTexts();
}

void Tfmain::UpdateRestoreCommand() {
  if (RestoreMnItm_ != nullptr) RestoreMnItm_->setEnabled(DeviceConfigurationLoaded() && deviceMac_.has_value());
}

void Tfmain::ApplyBackupTexts() {
  if (RestoreMnItm_ != nullptr) RestoreMnItm_->setText(Q(windowTexts_.RestoreMenuItem));
}

void Tfmain::StartDeviceSide(const protocol::TDeviceRow& row) {
  deviceSide_.reset();
  sentSide_.reset();
  deviceSidePending_ = false;
  // The folder a backup goes to is named from a MAC this tool formats, never
  // from the text the device sent.
  deviceMac_ = compare::ParseMac(row.mac);
  if (!deviceMac_) deviceMac_ = compare::ParseMac(row.Identifier());
}

void Tfmain::TakeDeviceSide() {
  if (!deviceSidePending_ || exchange_ == nullptr || exchange_->DownloadStage() != protocol::TDownloadStage::Loaded) {
    return;
  }
  deviceSidePending_ = false;
  deviceSide_ = compare::DeviceConfigurationOf(set_);
  StoreDownloadBackup();
}

void Tfmain::StoreDownloadBackup() {
  // A download goes on without its backup: the device still has what it sent.
  std::string error = windowTexts_.BackupNoMac;
  if (deviceMac_) {
    compare::TBackupStore store(backupSettings_);
    const compare::TBackupResult result =
        store.Store(*deviceMac_, compare::TBackupKind::Downloaded, set_, std::chrono::system_clock::now());
    if (result.written) WriteDebugLog("Backup: " + result.written->string());
    if (!result.error) return;
    error = *result.error;
  }
  const std::string text = windowTexts_.DownloadBackupFailed + error;
  WriteDebugLog(text);
  ShowStatus(text);
}

std::optional<compare::TConfigurationTexts> Tfmain::ReviewBeforeSend() {
  // Applied: what was sent last is what the device has now, with the rules it had (they are never sent).
  if (sentSide_ && deviceSide_ && exchange_->ApplyStage() == protocol::TApplyStage::Applied) {
    deviceSide_->texts = std::move(*sentSide_);
    sentSide_.reset();
  }
  if (!deviceSide_) return std::nullopt;
  TSendReviewContext context;
  context.parent = this;
  context.prompts = &Prompts();
  context.texts = &windowTexts_;
  context.title = Caption();
  context.backups = backupSettings_;
  context.showStatus = [this](const QString& text) { ShowStatus(text.toStdString()); };
  return TSendReview(std::move(context)).Run(set_, *deviceSide_, deviceMac_);
}

void Tfmain::RestoreMnItmClick() {
  if (!DeviceConfigurationLoaded() || !deviceMac_ || !deviceSide_) return;
  if (!ConfirmPendingEdits(true, TEditsPlace::Leave)) return;
  const compare::TBackupStore store(backupSettings_);
  const std::vector<compare::TBackupEntry> entries = store.List(deviceMac_);
  const compare::TConfigurationTexts loaded = compare::TextsOf(set_);
  std::vector<TBackupRow> rows;
  rows.reserve(entries.size());
  for (const compare::TBackupEntry& entry : entries) {
    TBackupRow row{entry, std::nullopt};
    if (!entry.damaged) {
      if (auto texts = BackupTexts(entry.file)) {
        row.differences = compare::BuildChangeSet(loaded, *texts, deviceSide_->rules).parameters.size();
      }
    }
    rows.push_back(std::move(row));
  }
  TRestoreForm form(windowTexts_, this);
  form.Show(Q(compare::FolderNameOf(*deviceMac_)), rows);
  const std::optional<int> chosen = Prompts().ChooseBackup(form);
  if (!chosen || *chosen < 0 || static_cast<std::size_t>(*chosen) >= rows.size()) return;
  const compare::TBackupEntry& entry = rows[static_cast<std::size_t>(*chosen)].entry;
  // Tried aside first: a damaged backup leaves the editor as it was.
  if (entry.damaged || !BackupTexts(entry.file)) {
    Prompts().ShowError(this, Caption(), Q(kCorruptedText));
    return;
  }
  const std::optional<compare::TMacAddress> owner = compare::MacOfBackup(entry.file);
  if (owner != deviceMac_) {
    const QString ownerName = owner ? Q(compare::FolderNameOf(*owner)) : QStringLiteral("?");
    if (!Prompts().AskRestoreOtherDevice(this, Caption(), Q(windowTexts_.RestoreOtherDevice).arg(ownerName))) return;
  }
  restoring_ = true;
  const std::optional<std::string> error = compare::LoadBackup(entry.file, set_, *this);
  restoring_ = false;
  if (error) {
    // The file changed under us between the two reads; the editor holds nothing of the device now.
    deviceConfiguration_ = false;
    SetEnabled(protocol::TViewControl::SaveButton, false);
    Prompts().ShowError(this, Caption(), Q(*error));
    return;
  }
  restoredUnsent_ = true;
  WriteDebugLog("Restored into the editor: " + entry.file.string());
}

}  // namespace zkv::app
