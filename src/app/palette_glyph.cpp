/*
 * Keeps a button's icon in step with its palette through an event filter that draws the icon once
 * at creation and again at each palette change.
 */
#include "app/palette_glyph.h"

#include <QAbstractButton>
#include <QEvent>

namespace zkv::app {

namespace {

class TPaletteGlyph : public QObject {
 public:
  TPaletteGlyph(QAbstractButton& button, TToolbarIcon which) : QObject(&button), button_(button), which_(which) {
    Redraw();
    button_.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) Redraw();
    // The event is passed on, so the button still handles its own palette change.
    return QObject::eventFilter(watched, event);
  }

 private:
  void Redraw() { button_.setIcon(ToolbarIcon(which_, button_.palette())); }

  QAbstractButton& button_;
  TToolbarIcon which_;
};

}  // namespace

// Not leaked: the button is the filter's QObject parent and deletes it.
void ShowPaletteGlyph(QAbstractButton& button, TToolbarIcon which) { new TPaletteGlyph(button, which); }

}  // namespace zkv::app
