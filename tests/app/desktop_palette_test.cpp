// What the window draws itself follows the desktop: a disabled glyph looks
// disabled, and a dark palette keeps glyphs and status texts readable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <algorithm>

#include "app/desktop_palette.h"
#include "app/toolbar_icons.h"

namespace zkv::app {
namespace {

// The glyph's most opaque pixel and whether every pixel is grey.
struct TLook {
  int maxAlpha = 0;
  bool allGrey = true;
  int lightestOpaque = 0;
};

TLook LookOf(const QIcon& icon, QIcon::Mode mode) {
  const QImage image = icon.pixmap(QSize(48, 48), mode).toImage().convertToFormat(QImage::Format_ARGB32);
  TLook look;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      look.maxAlpha = std::max(look.maxAlpha, qAlpha(pixel));
      if (qAlpha(pixel) > 0 && (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))) look.allGrey = false;
      if (qAlpha(pixel) == 255) look.lightestOpaque = std::max(look.lightestOpaque, qGray(pixel));
    }
  }
  return look;
}

TEST(DesktopPalette, EveryDisabledGlyphIsGreyAndFaint) {
  for (TToolbarIcon which : {TToolbarIcon::AddObject, TToolbarIcon::DeleteObject, TToolbarIcon::Rename,
                             TToolbarIcon::AddParameter, TToolbarIcon::DeviceCommands, TToolbarIcon::Apply}) {
    const QIcon icon = ToolbarIcon(which);
    const TLook normal = LookOf(icon, QIcon::Normal);
    const TLook disabled = LookOf(icon, QIcon::Disabled);
    EXPECT_EQ(normal.maxAlpha, 255) << static_cast<int>(which);
    EXPECT_FALSE(normal.allGrey) << static_cast<int>(which);
    EXPECT_TRUE(disabled.allGrey) << static_cast<int>(which);
    EXPECT_LE(disabled.maxAlpha, 255 * 35 / 100) << static_cast<int>(which);
  }
}

TEST(DesktopPalette, ADarkPaletteGetsLightInkAndAReadableErrorColour) {
  const QPalette light = QApplication::palette();
  const QString style = QApplication::style()->name();
  qputenv("ZKV_PALETTE", "dark");
  ApplyPaletteFromEnvironment();
  qunsetenv("ZKV_PALETTE");
  const QPalette dark = QApplication::palette();
  EXPECT_TRUE(IsDarkPalette(dark));
  const QColor background = dark.color(QPalette::Window);
  EXPECT_GT(GlyphInk(dark).lightness() - background.lightness(), 100);
  EXPECT_GT(ErrorTextColour(dark).lightness() - background.lightness(), 60);
  // The rename glyph is outline only: in the dark its ink is drawn light.
  EXPECT_GT(LookOf(ToolbarIcon(TToolbarIcon::Rename), QIcon::Normal).lightestOpaque, 180);
  QApplication::setStyle(style);
  QApplication::setPalette(light);

  EXPECT_FALSE(IsDarkPalette(light));
  EXPECT_LT(GlyphInk(light).lightness(), 100);
  EXPECT_EQ(ErrorTextColour(light), QColor(255, 0, 0));
  EXPECT_LT(LookOf(ToolbarIcon(TToolbarIcon::Rename), QIcon::Normal).lightestOpaque, 180);
}

}  // namespace
}  // namespace zkv::app
