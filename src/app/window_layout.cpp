/*
 * Moves the form's controls into nested splitters and keeps them in place as the window is
 * resized. The constructor builds the widget tree, then records where each anchored control stood
 * by default, and last installs an event filter on their parents. From then on resize events drive
 * the work: a changed panel area refills its two panels, whose own resize events in turn place the
 * controls inside them.
 */
#include "app/window_layout.h"

#include <QBoxLayout>
#include <QEvent>
#include <QSplitter>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

#include "ui_main_window.h"

namespace zkv::app {

namespace {

// The default size of each part the splitters hold, as the form places it.
constexpr int kTreeWidth = 232;
// With the tree's 232 this makes 770, the default width the bottom panel's controls are measured
// against.
constexpr int kRightWidth = 538;
constexpr int kDevicesHeight = 154;  // Panel5 and ListView1
constexpr int kPanelHeight = 249;    // Panel3 and what lies over it
constexpr int kToolbarHeight = 40;   // Panel7
constexpr int kDevicesHeaderHeight = 33;
constexpr int kBottomHeight = 39;
constexpr int kDebugColumnWidth = 343;
constexpr int kDebugColumnGap = 4;
// A one-pixel handle keeps the controls where they were; Qt widens the
// place a mouse can grab it.
constexpr int kHandleWidth = 1;
// Panel9 (the array editor frame) sits at the panel's right edge.
constexpr int kFrameRightGap = 4;
constexpr int kFrameTop = 32;

// Stacks a header of fixed height over a body that takes the remaining height. The layout makes
// both widgets children of the new column, which `parent` owns.
QWidget* Column(QWidget* parent, QWidget* header, int headerHeight, QWidget* body) {
  auto* column = new QWidget(parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  header->setFixedHeight(headerHeight);
  layout->addWidget(header);
  layout->addWidget(body, 1);
  return column;
}

}  // namespace

// The window owns this object as its QObject parent. `ui` is kept by reference and used on later
// resizes, so it must live as long.
TWindowLayout::TWindowLayout(Ui::Tfmain& ui, QWidget& window) : QObject(&window), ui_(ui) {
  QWidget* central = ui.centralwidget;

  mainSplitter_ = new QSplitter(Qt::Horizontal, central);
  mainSplitter_->setObjectName(QStringLiteral("MainSplitter"));
  rightSplitter_ = new QSplitter(Qt::Vertical, mainSplitter_);
  rightSplitter_->setObjectName(QStringLiteral("RightSplitter"));
  for (QSplitter* splitter : {mainSplitter_, rightSplitter_}) {
    splitter->setHandleWidth(kHandleWidth);
    splitter->setChildrenCollapsible(false);
  }
  QWidget* treeSide = Column(mainSplitter_, ui.Panel7, kToolbarHeight, ui.TreeView1);
  treeSide->setObjectName(QStringLiteral("TreeSide"));
  // A splitter takes in a child as soon as it is created, and rightSplitter_ was created first.
  // These calls set the order: the tree is pane 0, the right side pane 1, as the stretch factors
  // and sizes below expect.
  mainSplitter_->addWidget(treeSide);
  mainSplitter_->addWidget(rightSplitter_);
  QWidget* devices = Column(rightSplitter_, ui.Panel5, kDevicesHeaderHeight, ui.ListView1);
  devices->setObjectName(QStringLiteral("DeviceSide"));
  rightSplitter_->addWidget(devices);
  // The status panel lies over the parameter panel, so both fill one place.
  panelArea_ = new QWidget(rightSplitter_);
  panelArea_->setObjectName(QStringLiteral("PanelArea"));
  ui.Panel3->setParent(panelArea_);
  // Set second, so it is stacked above Panel3.
  ui.Panel4->setParent(panelArea_);
  rightSplitter_->addWidget(panelArea_);
  mainSplitter_->setStretchFactor(0, 0);
  mainSplitter_->setStretchFactor(1, 1);
  rightSplitter_->setStretchFactor(0, 0);
  rightSplitter_->setStretchFactor(1, 1);
  // The handle's pixel comes out of the second pane, so the total stays the default: 232 + 1 + 537
  // = 770 across, 154 + 1 + 248 = 403 down.
  mainSplitter_->setSizes({kTreeWidth, kRightWidth - kHandleWidth});
  rightSplitter_->setSizes({kDevicesHeight, kPanelHeight - kHandleWidth});
  // The frames float above the splitters, as they did above the panels.
  ui.Panel8->raise();
  ui.Panel9->raise();

  debugColumn_ = new QWidget(central);
  debugColumn_->setObjectName(QStringLiteral("DebugColumn"));
  auto* debugLayout = new QVBoxLayout(debugColumn_);
  debugLayout->setContentsMargins(kDebugColumnGap, 2, kDebugColumnGap, kDebugColumnGap);
  debugLayout->setSpacing(4);
  for (QWidget* widget : {static_cast<QWidget*>(ui.dbglglbl), static_cast<QWidget*>(ui.Memo1),
                          static_cast<QWidget*>(ui.savelogbtn)}) {
    debugLayout->addWidget(widget);
  }
  // Index 1 is Memo1, which takes the spare height.
  debugLayout->setStretch(1, 1);
  debugColumn_->setFixedWidth(kDebugColumnWidth);

  auto* rows = new QVBoxLayout(central);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  top->addWidget(mainSplitter_, 1);
  top->addWidget(debugColumn_);
  rows->addLayout(top, 1);
  ui.BottomPanel->setFixedHeight(kBottomHeight);
  rows->addWidget(ui.BottomPanel);

  const struct {
    QWidget* widget;
    TAnchor how;
  } anchors[] = {
      {ui.rfrshbtn, TAnchor::Right},      {ui.Label2, TAnchor::Widen},         {ui.ScrollBox1, TAnchor::Fill},
      {ui.statuslbl, TAnchor::Widen},     {ui.ProgressBar1, TAnchor::Widen},   {ui.authgroupbox, TAnchor::Centre},
      {ui.errokbtn, TAnchor::Centre},     {ui.errgetlogbtn, TAnchor::Centre},  {ui.clsbtn, TAnchor::Right},
      {ui.TreeFilterEdit, TAnchor::Widen},
  };
  for (const auto& anchor : anchors) {
    QWidget* parent = anchor.widget->parentWidget();
    // The parent's present size counts as its default, so this must run before the window is laid
    // out at another size.
    const QSize defaultSize = parent == ui.BottomPanel ? QSize(770, kBottomHeight) : parent->size();
    anchored_.push_back({anchor.widget, anchor.widget->geometry(), defaultSize, anchor.how});
  }
  // A control in the table above follows its parent only if that parent is watched here.
  // panelArea_ is watched for FillPanelArea instead.
  for (QWidget* watched : std::initializer_list<QWidget*>{ui.Panel7, ui.Panel5, ui.Panel3, ui.Panel4, ui.BottomPanel, panelArea_}) {
    watched->installEventFilter(this);
  }
}

void TWindowLayout::SetDebugLogVisible(bool visible) { debugColumn_->setVisible(visible); }

// A move matters only for panelArea_, because Panel9 is placed by its position in the central
// widget; anchored controls move along with their parent. The event is passed on, not consumed.
bool TWindowLayout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
    if (watched == panelArea_) {
      FillPanelArea();
    } else if (auto* parent = qobject_cast<QWidget*>(watched); parent != nullptr && event->type() == QEvent::Resize) {
      PlaceAnchored(parent);
    }
  }
  return QObject::eventFilter(watched, event);
}

// Works from the recorded default place, not the current one, so repeated resizes add up no error.
// For a parent 100 pixels wider than its default, Right shifts by 100, Centre by 50, and Widen
// adds 100 to the width. A shrinking parent leaves a width or height of at least 1.
void TWindowLayout::PlaceAnchored(const QWidget* parent) {
  for (const TAnchored& anchor : anchored_) {
    if (anchor.widget->parentWidget() != parent) continue;
    const int dx = parent->width() - anchor.defaultParentSize.width();
    const int dy = parent->height() - anchor.defaultParentSize.height();
    QRect place = anchor.defaultPlace;
    switch (anchor.how) {
      case TAnchor::Right:
        place.moveLeft(place.x() + dx);
        break;
      case TAnchor::Centre:
        place.moveLeft(place.x() + dx / 2);
        break;
      case TAnchor::Widen:
        place.setWidth(std::max(1, place.width() + dx));
        break;
      case TAnchor::Fill:
        place.setSize(QSize(std::max(1, place.width() + dx), std::max(1, place.height() + dy)));
        break;
    }
    anchor.widget->setGeometry(place);
  }
}

void TWindowLayout::FillPanelArea() {
  const QRect area = panelArea_->rect();
  ui_.Panel3->setGeometry(area);
  ui_.Panel4->setGeometry(area);
  const QRect inCentral(panelArea_->mapTo(ui_.centralwidget, QPoint(0, 0)), panelArea_->size());
  QWidget* frame = ui_.Panel9;
  // QRect::right() is the last pixel inside, hence the + 1. With default panes the area starts at
  // y 155, below the handle, so the frame's top is 155 - 1 + 32 = 186, and its right edge is 4
  // pixels short of 770.
  frame->move(inCentral.right() + 1 - kFrameRightGap - frame->width(), inCentral.top() - kHandleWidth + kFrameTop);
}

}  // namespace zkv::app
