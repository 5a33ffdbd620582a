// TWindowLayout: puts the window's fixed-place controls into two splitters
// (the tree beside the right side; the device list above the panel), so the
// window can grow while every control keeps its place at the default size.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QSplitter;
class QWidget;

namespace Ui {
class Tfmain;
}

namespace zkv::app {

class TWindowLayout : public QObject {
  Q_OBJECT

 public:
  TWindowLayout(Ui::Tfmain& ui, QWidget& window);

  QSplitter& MainSplitter() const { return *mainSplitter_; }
  QSplitter& RightSplitter() const { return *rightSplitter_; }
  // Shows or hides the debug log column beside the splitters.
  void SetDebugLogVisible(bool visible);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A control that keeps its distance to its parent's right edge, or stays
  // centred, as its parent grows.
  // How a control follows its parent's growth.
  enum class TAnchor { Right, Centre, Widen, Fill };
  struct TAnchored {
    QWidget* widget;
    QRect defaultPlace;
    QSize defaultParentSize;
    TAnchor how;
  };
  void PlaceAnchored(const QWidget* parent);
  void FillPanelArea();

  Ui::Tfmain& ui_;
  QSplitter* mainSplitter_ = nullptr;
  QSplitter* rightSplitter_ = nullptr;
  QWidget* panelArea_ = nullptr;
  QWidget* debugColumn_ = nullptr;
  std::vector<TAnchored> anchored_;
};

}  // namespace zkv::app
