/*
 * Chooses ink and error colours by the lightness of a palette's window colour, and can switch the
 * whole application to a dark palette on request.
 */
#include "app/desktop_palette.h"

#include <QApplication>
#include <QStyleFactory>

namespace zkv::app {

bool IsDarkPalette(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

QColor GlyphInk(const QPalette& palette) { return IsDarkPalette(palette) ? QColor(214, 218, 226) : QColor(60, 64, 72); }

QColor ErrorTextColour(const QPalette& palette) {
  return IsDarkPalette(palette) ? QColor(255, 110, 100) : QColor(255, 0, 0);
}

void ApplyPaletteFromEnvironment() {
  // An exact match: with the variable unset, empty or "Dark", style and palette stay as they are.
  if (qEnvironmentVariable("ZKV_PALETTE") != QStringLiteral("dark")) return;
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette dark;
  const QColor window(45, 47, 52);
  const QColor base(30, 32, 36);
  const QColor text(226, 228, 232);
  const QColor muted(130, 134, 142);
  dark.setColor(QPalette::Window, window);
  dark.setColor(QPalette::WindowText, text);
  dark.setColor(QPalette::Base, base);
  dark.setColor(QPalette::AlternateBase, window);
  dark.setColor(QPalette::ToolTipBase, base);
  dark.setColor(QPalette::ToolTipText, text);
  dark.setColor(QPalette::PlaceholderText, muted);
  dark.setColor(QPalette::Text, text);
  dark.setColor(QPalette::Button, window);
  dark.setColor(QPalette::ButtonText, text);
  dark.setColor(QPalette::BrightText, QColor(255, 120, 120));
  dark.setColor(QPalette::Highlight, QColor(52, 101, 164));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  dark.setColor(QPalette::Link, QColor(110, 170, 240));
  // Has to follow the calls above: setColor without a group writes to all groups, the disabled one
  // included, and would overwrite the muted shade with the normal text colour.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    dark.setColor(QPalette::Disabled, role, muted);
  }
  QApplication::setPalette(dark);
}

}  // namespace zkv::app
