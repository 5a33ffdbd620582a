// TPanelRowStretcher: the parameter panel builds its rows for the default
// width; when the window grows, the value editors widen with the panel and
// the row buttons keep to the editors' right end.
#pragma once

#include <QObject>

class QScrollArea;

namespace zkv::app {

class TPanelRowStretcher : public QObject {
  Q_OBJECT

 public:
  explicit TPanelRowStretcher(QScrollArea& scrollBox);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Stretch();

  QScrollArea& scrollBox_;
  bool stretching_ = false;
};

}  // namespace zkv::app
