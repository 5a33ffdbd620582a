/*
 * Takes a configuration through preview, approval and backup, and returns the texts to send only
 * if no step stops it. Run computes the preview once, so what is returned is what the form showed.
 * BackUp reports whether the send may go on, which is also the case when the user agrees to go
 * without a backup.
 */
#include "app/send_review.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "app/change_set_form.h"
#include "compare/send_preview.h"
#include "protocol/configuration_set.h"

namespace zkv::app {
namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

std::optional<compare::TConfigurationTexts> TSendReview::Run(TConfigurationSet& set,
                                                             const compare::TDeviceConfiguration& deviceSide,
                                                             const std::optional<compare::TMacAddress>& mac) const {
  compare::TSendPreview preview = compare::PreviewSend(set, deviceSide, true);
  {
    // The block destroys the form before a backup question can open and before toSend is moved out
    // of preview.
    TChangeSetForm form(*context_.texts, context_.parent);
    form.Show(preview);
    if (!context_.prompts->ReviewChangeSet(form)) return std::nullopt;
  }
  if (!BackUp(set, mac)) return std::nullopt;
  return std::move(preview.toSend);
}

bool TSendReview::BackUp(TConfigurationSet& set, const std::optional<compare::TMacAddress>& mac) const {
  std::string reason = context_.texts->BackupNoMac;
  if (mac) {
    compare::TBackupStore store(context_.backups);
    const compare::TBackupResult result =
        store.Store(*mac, compare::TBackupKind::Sent, set, std::chrono::system_clock::now());
    if (!result.error) return true;
    // Replaces the missing address text, so one question below serves both causes.
    reason = *result.error;
  }
  const QString question = Q(context_.texts->SendWithoutBackup).arg(Q(reason));
  if (context_.prompts->AskSendWithoutBackup(context_.parent, context_.title, question)) return true;
  // showStatus may be left empty, and calling an empty std::function throws.
  if (context_.showStatus) context_.showStatus(Q(context_.texts->BackupNotWritten).arg(Q(reason)));
  return false;
}

}  // namespace zkv::app
