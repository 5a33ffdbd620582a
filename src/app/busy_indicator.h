// TBusyIndicator: the status bar's sign that the window waits for a device
// (a download, an apply, the reboot after it): an indeterminate progress bar
// and the exchange's text for the stage, with a Cancel for a download (an
// apply under way cannot be recalled). Hidden whenever nothing is awaited.
#pragma once

#include <QObject>

#include "protocol/device_exchange.h"
#include "protocol/exchange_texts.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace zkv::app {

class TBusyIndicator : public QObject {
  Q_OBJECT

 public:
  // Adds its widgets to the right of `bar`.
  explicit TBusyIndicator(QStatusBar& bar);

  void Update(protocol::TDownloadStage download, protocol::TApplyStage apply, const protocol::TExchangeTexts& texts);
  bool IsShown() const;

  QProgressBar* Bar() const { return bar_; }
  QLabel* StageLabel() const { return stage_; }
  QPushButton* CancelButton() const { return cancel_; }
  void SetCancelText(const QString& text);

 Q_SIGNALS:
  // The engineer stops waiting for the download.
  void CancelRequested();

 private:
  QPushButton* cancel_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* stage_ = nullptr;
};

}  // namespace zkv::app
