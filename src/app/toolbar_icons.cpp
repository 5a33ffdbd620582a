#include "app/toolbar_icons.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/desktop_palette.h"

namespace zkv::app {

namespace {

constexpr int kSide = 48;  // drawn large, shown at 24: crisp on high-density screens too
const QColor kGreen(46, 139, 87);
const QColor kRed(196, 43, 28);
// The outlines follow the palette: a dark theme would swallow dark ink.
QColor inkColour(60, 64, 72);
const QColor kPaper(250, 250, 246);

void Plus(QPainter& p, QPointF centre, qreal arm, const QColor& colour) {
  p.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
  p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
}

void Sheet(QPainter& p, const QRectF& r) {
  p.setPen(QPen(inkColour, 3));
  p.setBrush(kPaper);
  p.drawRoundedRect(r, 4, 4);
}

void Lines(QPainter& p, const QRectF& r, int count) {
  p.setPen(QPen(inkColour, 3, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < count; ++i) {
    const qreal y = r.top() + 9 + i * 8;
    p.drawLine(QPointF(r.left() + 7, y), QPointF(r.right() - 7, y));
  }
}

void Draw(QPainter& p, TToolbarIcon which) {
  switch (which) {
    case TToolbarIcon::AddObject:  // a folder with a plus
      p.setPen(QPen(inkColour, 3));
      p.setBrush(QColor(240, 200, 110));
      p.drawRoundedRect(QRectF(4, 12, 34, 26), 3, 3);
      p.drawRect(QRectF(4, 8, 14, 6));
      Plus(p, QPointF(36, 36), 8, kGreen);
      break;
    case TToolbarIcon::DeleteObject:  // a folder with a cross
      p.setPen(QPen(inkColour, 3));
      p.setBrush(QColor(240, 200, 110));
      p.drawRoundedRect(QRectF(4, 12, 34, 26), 3, 3);
      p.drawRect(QRectF(4, 8, 14, 6));
      p.setPen(QPen(kRed, 7, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(29, 29), QPointF(43, 43));
      p.drawLine(QPointF(43, 29), QPointF(29, 43));
      break;
    case TToolbarIcon::Rename: {  // a pencil over a text line
      p.setPen(QPen(inkColour, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(6, 42), QPointF(42, 42));
      QPainterPath pencil;
      pencil.moveTo(10, 36);
      pencil.lineTo(14, 26);
      pencil.lineTo(34, 6);
      pencil.lineTo(40, 12);
      pencil.lineTo(20, 32);
      pencil.closeSubpath();
      p.setBrush(QColor(70, 110, 190));
      p.drawPath(pencil);
      break;
    }
    case TToolbarIcon::AddParameter:  // a sheet of rows with a plus
      Sheet(p, QRectF(4, 4, 30, 38));
      Lines(p, QRectF(4, 4, 30, 38), 3);
      Plus(p, QPointF(36, 36), 8, kGreen);
      break;
    case TToolbarIcon::DeviceCommands:  // a terminal prompt
      p.setPen(QPen(inkColour, 3));
      p.setBrush(QColor(40, 44, 52));
      p.drawRoundedRect(QRectF(3, 7, 42, 34), 4, 4);
      p.setPen(QPen(QColor(120, 220, 140), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(11, 16), QPointF(19, 24), QPointF(11, 32)}));
      p.drawLine(QPointF(23, 33), QPointF(35, 33));
      break;
    case TToolbarIcon::Apply:  // a check mark
      p.setPen(QPen(kGreen, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(8, 25), QPointF(19, 37), QPointF(40, 11)}));
      break;
  }
}

// Grey and faint: a disabled button must not look like one that works, and
// Qt's own greying leaves the terminal glyph's dark screen as it was.
QPixmap DisabledVariant(const QPixmap& normal) {
  QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = qGray(line[x]);
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 35 / 100);
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

QIcon ToolbarIcon(TToolbarIcon which) {
  inkColour = GlyphInk(QApplication::palette());
  QPixmap normal(kSide, kSide);
  normal.fill(Qt::transparent);
  {
    QPainter p(&normal);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(p, which);
  }
  QIcon icon(normal);
  icon.addPixmap(DisabledVariant(normal), QIcon::Disabled);
  return icon;
}

QIcon ApplicationIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(inkColour);
  p.drawRoundedRect(QRectF(4, 10, 44, 30), 4, 4);
  const QColor lights[] = {QColor(111, 220, 140), QColor(111, 220, 140), QColor(240, 200, 90)};
  for (int i = 0; i < 3; ++i) {
    p.setBrush(lights[i]);
    p.drawEllipse(QPointF(13 + 10 * i, 19), 3, 3);
  }
  Sheet(p, QRectF(28, 24, 32, 36));
  p.setPen(QPen(inkColour, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(34, 34), QPointF(54, 34));
  p.drawLine(QPointF(34, 42), QPointF(54, 42));
  p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(44, 52), QPointF(48, 56), QPointF(56, 46)}));
  p.end();
  return QIcon(pixmap);
}

}  // namespace zkv::app
