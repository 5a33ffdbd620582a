// TSendReview: the steps between Save and Apply and the first byte sent.
// What the send carries is compared with what the device has and validated
// against the device's rules (compare::PreviewSend, as zkv-cli push does),
// shown, and backed up; each step can stop the send, and nothing in the
// editor changes on the way.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/user_prompts.h"
#include "app/window_texts.h"
#include "compare/backup_store.h"
#include "compare/configuration_texts.h"
#include "compare/mac_address.h"

class QWidget;

namespace zkv {
class TConfigurationSet;
}

namespace zkv::app {

struct TSendReviewContext {
  QWidget* parent = nullptr;
  IUserPrompts* prompts = nullptr;
  const TWindowTexts* texts = nullptr;
  QString title;
  compare::TBackupSettings backups;
  // Why the send stopped after the engineer refused to go on without a backup.
  std::function<void(const QString&)> showStatus;
};

class TSendReview {
 public:
  explicit TSendReview(TSendReviewContext context) : context_(std::move(context)) {}

  // What the engineer saw and chose to send, nothing when the send stops.
  // `deviceSide`: what the device has; `mac`: where its backups go (nothing:
  // no backup can be written, which is asked about like any failure).
  std::optional<compare::TConfigurationTexts> Run(TConfigurationSet& set,
                                                  const compare::TDeviceConfiguration& deviceSide,
                                                  const std::optional<compare::TMacAddress>& mac) const;

 private:
  bool BackUp(TConfigurationSet& set, const std::optional<compare::TMacAddress>& mac) const;

  TSendReviewContext context_;
};

}  // namespace zkv::app
