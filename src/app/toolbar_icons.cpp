#include "app/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/desktop_palette.h"

namespace zkv::app {

namespace {

constexpr int kSide = 48;  // drawn large, shown at 24: crisp on high-density screens too

// What one glyph is drawn with. A disabled glyph gets one colour for every
// stroke and no fills: the colours of the working glyphs differ so much in
// lightness (a dark terminal screen, a pale tick) that fading them alike
// leaves some looking enabled.
struct TGlyphColours {
  QColor ink;
  QColor green;
  QColor red;
  QBrush paper;
  QBrush folder;
  QBrush pencil;
  QBrush screen;
  QColor prompt;
};

// The plus, the cross and the tick are lighter on a dark palette: the
// shades that stand out on a light button sink into a dark one.
TGlyphColours WorkingColours(const QPalette& palette) {
  const bool dark = IsDarkPalette(palette);
  return {GlyphInk(palette),
          dark ? QColor(92, 200, 128) : QColor(46, 139, 87),
          dark ? QColor(240, 96, 80) : QColor(196, 43, 28),
          QColor(250, 250, 246),
          QColor(240, 200, 110),
          QColor(70, 110, 190),
          QColor(40, 44, 52),
          QColor(120, 220, 140)};
}

// The disabled caption's grey level, a little nearer the button's: strokes of a
// glyph carry no letters to read, and at full strength a tick would stand
// out more than its caption does.
TGlyphColours DisabledColours(const QPalette& palette) {
  const int caption = qGray(palette.color(QPalette::Disabled, QPalette::ButtonText).rgb());
  const int button = qGray(palette.color(QPalette::Button).rgb());
  const int grey = button + (caption - button) * 7 / 10;
  const QColor ink(grey, grey, grey);
  return {ink, ink, ink, Qt::NoBrush, Qt::NoBrush, Qt::NoBrush, Qt::NoBrush, ink};
}

void Plus(QPainter& p, QPointF centre, qreal arm, const QColor& colour) {
  p.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
  p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
}

void Sheet(QPainter& p, const QRectF& r, const QColor& ink, const QBrush& paper) {
  p.setPen(QPen(ink, 3));
  p.setBrush(paper);
  p.drawRoundedRect(r, 4, 4);
}

void Lines(QPainter& p, const QRectF& r, int count, const QColor& ink) {
  p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < count; ++i) {
    const qreal y = r.top() + 9 + i * 8;
    p.drawLine(QPointF(r.left() + 7, y), QPointF(r.right() - 7, y));
  }
}

void Folder(QPainter& p, const TGlyphColours& c) {
  p.setPen(QPen(c.ink, 3));
  p.setBrush(c.folder);
  p.drawRoundedRect(QRectF(4, 12, 34, 26), 3, 3);
  p.drawRect(QRectF(4, 8, 14, 6));
}

void Draw(QPainter& p, TToolbarIcon which, const TGlyphColours& c) {
  switch (which) {
    case TToolbarIcon::AddObject:  // a folder with a plus
      Folder(p, c);
      Plus(p, QPointF(36, 36), 8, c.green);
      break;
    case TToolbarIcon::DeleteObject:  // a folder with a cross
      Folder(p, c);
      p.setPen(QPen(c.red, 7, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(29, 29), QPointF(43, 43));
      p.drawLine(QPointF(43, 29), QPointF(29, 43));
      break;
    case TToolbarIcon::Rename: {  // a pencil over a text line
      p.setPen(QPen(c.ink, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(6, 42), QPointF(42, 42));
      QPainterPath pencil;
      pencil.moveTo(10, 36);
      pencil.lineTo(14, 26);
      pencil.lineTo(34, 6);
      pencil.lineTo(40, 12);
      pencil.lineTo(20, 32);
      pencil.closeSubpath();
      p.setBrush(c.pencil);
      p.drawPath(pencil);
      break;
    }
    case TToolbarIcon::AddParameter:  // a sheet of rows with a plus
      Sheet(p, QRectF(4, 4, 30, 38), c.ink, c.paper);
      Lines(p, QRectF(4, 4, 30, 38), 3, c.ink);
      Plus(p, QPointF(36, 36), 8, c.green);
      break;
    case TToolbarIcon::DeviceCommands:  // a terminal prompt
      p.setPen(QPen(c.ink, 3));
      p.setBrush(c.screen);
      p.drawRoundedRect(QRectF(3, 7, 42, 34), 4, 4);
      p.setPen(QPen(c.prompt, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(11, 16), QPointF(19, 24), QPointF(11, 32)}));
      p.drawLine(QPointF(23, 33), QPointF(35, 33));
      break;
    case TToolbarIcon::Apply:  // a check mark
      p.setPen(QPen(c.green, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(8, 25), QPointF(19, 37), QPointF(40, 11)}));
      break;
  }
}

QPixmap Drawn(TToolbarIcon which, const TGlyphColours& colours) {
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p, which, colours);
  return pixmap;
}

}  // namespace

QIcon ToolbarIcon(TToolbarIcon which, const QPalette& palette) {
  QIcon icon(Drawn(which, WorkingColours(palette)));
  icon.addPixmap(Drawn(which, DisabledColours(palette)), QIcon::Disabled);
  return icon;
}

QIcon ApplicationIcon() {
  const QColor ink(60, 64, 72);
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawRoundedRect(QRectF(4, 10, 44, 30), 4, 4);
  const QColor lights[] = {QColor(111, 220, 140), QColor(111, 220, 140), QColor(240, 200, 90)};
  for (int i = 0; i < 3; ++i) {
    p.setBrush(lights[i]);
    p.drawEllipse(QPointF(13 + 10 * i, 19), 3, 3);
  }
  Sheet(p, QRectF(28, 24, 32, 36), ink, QColor(250, 250, 246));
  p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(34, 34), QPointF(54, 34));
  p.drawLine(QPointF(34, 42), QPointF(54, 42));
  p.setPen(QPen(QColor(46, 139, 87), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(44, 52), QPointF(48, 56), QPointF(56, 46)}));
  p.end();
  return QIcon(pixmap);
}

}  // namespace zkv::app
