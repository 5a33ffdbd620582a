/*
 * Shows in the status bar which exchange stage is awaited, with a moving bar and a cancel button.
 * Update gets the text from StageText and derives the visibility of the three widgets from it; a
 * click is only passed on as CancelRequested.
 */
#include "app/busy_indicator.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <string>

namespace zkv::app {

namespace {

constexpr int kBarWidth = 90;
constexpr int kBarHeight = 12;

// The text of the stage being waited for; null when nothing is awaited.
const std::string* StageText(protocol::TDownloadStage download, protocol::TApplyStage apply,
                             const protocol::TExchangeTexts& texts) {
  using protocol::TApplyStage;
  // Apply stages come first: Rebooting during a running download still gives StatusWaitReboot.
  switch (apply) {
    case TApplyStage::Sent:
    case TApplyStage::Applying:
      return &texts.StatusWaitApply;
    case TApplyStage::Rebooting:
      return &texts.StatusWaitReboot;
    default:
      break;
  }
  if (download == protocol::TDownloadStage::InProgress) return &texts.StatusWaitParams;
  return nullptr;
}

}  // namespace

// The status bar is the Qt parent of this object and its widgets, so they are destroyed with it.
TBusyIndicator::TBusyIndicator(QStatusBar& bar) : QObject(&bar) {
  stage_ = new QLabel(&bar);
  stage_->setObjectName(QStringLiteral("BusyStageLbl"));
  bar_ = new QProgressBar(&bar);
  bar_->setObjectName(QStringLiteral("BusyIndicator"));
  // No share of the work is known: the bar only says that it goes on.
  bar_->setRange(0, 0);
  bar_->setTextVisible(false);
  bar_->setFixedSize(kBarWidth, kBarHeight);
  cancel_ = new QPushButton(&bar);
  cancel_->setObjectName(QStringLiteral("BusyCancelBtn"));
  cancel_->setText(QStringLiteral("Отмена"));
  connect(cancel_, &QPushButton::clicked, this, &TBusyIndicator::CancelRequested);
  bar.addPermanentWidget(stage_);
  bar.addPermanentWidget(bar_);
  bar.addPermanentWidget(cancel_);
  stage_->hide();
  bar_->hide();
  cancel_->hide();
}

void TBusyIndicator::SetCancelText(const QString& text) { cancel_->setText(text); }

void TBusyIndicator::Update(protocol::TDownloadStage download, protocol::TApplyStage apply,
                            const protocol::TExchangeTexts& texts) {
  const std::string* text = StageText(download, apply, texts);
  if (text != nullptr) stage_->setText(QString::fromStdString(*text));
  stage_->setVisible(text != nullptr);
  bar_->setVisible(text != nullptr);
  // Compares addresses, not wording: the button shows only if StageText chose the download text,
  // even when two texts read alike.
  cancel_->setVisible(download == protocol::TDownloadStage::InProgress && text == &texts.StatusWaitParams);
}

// isHidden reads the bar's own flag, so the answer holds while the window itself is not on screen.
bool TBusyIndicator::IsShown() const { return !bar_->isHidden(); }

}  // namespace zkv::app
