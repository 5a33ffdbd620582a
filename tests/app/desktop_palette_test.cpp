// What the window draws itself follows the desktop: a disabled glyph looks
// disabled, and a dark palette keeps glyphs and status texts readable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/desktop_palette.h"
#include "app/palette_glyph.h"
#include "app/toolbar_icons.h"

namespace zkv::app {
namespace {

constexpr TToolbarIcon kGlyphs[] = {TToolbarIcon::AddObject,    TToolbarIcon::DeleteObject,
                                    TToolbarIcon::Rename,       TToolbarIcon::AddParameter,
                                    TToolbarIcon::DeviceCommands, TToolbarIcon::Apply};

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

// How far the glyph's most visible pixel stands out in grey level from the
// button it sits on, as the eye sees it there: drawn over the button colour.
int StrongestContrast(const QIcon& icon, QIcon::Mode mode, const QColor& button) {
  QImage onButton(48, 48, QImage::Format_ARGB32);
  onButton.fill(button);
  {
    QPainter p(&onButton);
    p.drawPixmap(0, 0, icon.pixmap(QSize(48, 48), mode));
  }
  int strongest = 0;
  for (int y = 0; y < onButton.height(); ++y) {
    for (int x = 0; x < onButton.width(); ++x) {
      strongest = std::max(strongest, std::abs(qGray(onButton.pixel(x, y)) - qGray(button.rgb())));
    }
  }
  return strongest;
}

// The platform's light palette, and the dark one taken on request; the
// application's palette and style are put back after each test.
class DesktopPalette : public ::testing::Test {
 protected:
  DesktopPalette() : light_(QApplication::palette()), style_(QApplication::style()->name()) {}
  ~DesktopPalette() override {
    QApplication::setStyle(style_);
    QApplication::setPalette(light_);
  }

  static QPalette TakeDarkPalette() {
    qputenv("ZKV_PALETTE", "dark");
    ApplyPaletteFromEnvironment();
    qunsetenv("ZKV_PALETTE");
    return QApplication::palette();
  }

  QPalette light_;
  QString style_;
};

TEST_F(DesktopPalette, EveryDisabledGlyphFadesAlikeAndNoFurtherThanADisabledCaption) {
  const QPalette dark = TakeDarkPalette();
  for (const auto& [name, palette] : {std::pair{"light", light_}, std::pair{"dark", dark}}) {
    const QColor button = palette.color(QPalette::Button);
    const int caption =
        std::abs(qGray(palette.color(QPalette::Disabled, QPalette::ButtonText).rgb()) - qGray(button.rgb()));
    std::vector<int> disabledContrasts;
    for (TToolbarIcon which : kGlyphs) {
      SCOPED_TRACE(::testing::Message() << name << " palette, glyph " << static_cast<int>(which));
      const QIcon icon = ToolbarIcon(which, palette);
      EXPECT_FALSE(LookOf(icon, QIcon::Normal).allGrey);
      EXPECT_TRUE(LookOf(icon, QIcon::Disabled).allGrey);
      const int disabled = StrongestContrast(icon, QIcon::Disabled, button);
      const int normal = StrongestContrast(icon, QIcon::Normal, button);
      EXPECT_LE(disabled, caption + 2);
      EXPECT_GE(disabled, 25);  // still there to be seen
      EXPECT_GE(normal - disabled, 30);
      disabledContrasts.push_back(disabled);
    }
    // No disabled glyph looks more enabled than another (the terminal's
    // light outline once stood out beside a faint tick).
    const auto [weakest, strongest] = std::minmax_element(disabledContrasts.begin(), disabledContrasts.end());
    EXPECT_LE(*strongest - *weakest, 6) << name;
  }
}

TEST_F(DesktopPalette, ADarkPaletteGetsLightInkAndAReadableErrorColour) {
  const QPalette dark = TakeDarkPalette();
  EXPECT_TRUE(IsDarkPalette(dark));
  const QColor background = dark.color(QPalette::Window);
  EXPECT_GT(GlyphInk(dark).lightness() - background.lightness(), 100);
  EXPECT_GT(ErrorTextColour(dark).lightness() - background.lightness(), 60);
  // The rename glyph is outline only: in the dark its ink is drawn light.
  EXPECT_GT(LookOf(ToolbarIcon(TToolbarIcon::Rename, dark), QIcon::Normal).lightestOpaque, 180);

  EXPECT_FALSE(IsDarkPalette(light_));
  EXPECT_LT(GlyphInk(light_).lightness(), 100);
  EXPECT_EQ(ErrorTextColour(light_), QColor(255, 0, 0));
  EXPECT_LT(LookOf(ToolbarIcon(TToolbarIcon::Rename, light_), QIcon::Normal).lightestOpaque, 180);
}

TEST_F(DesktopPalette, AButtonsGlyphIsDrawnAgainWhenThePaletteChanges) {
  QWidget toolbar;  // a button of a window, as the toolbar buttons are
  QPushButton& button = *new QPushButton(&toolbar);
  ShowPaletteGlyph(button, TToolbarIcon::Rename);
  toolbar.show();
  EXPECT_LT(LookOf(button.icon(), QIcon::Normal).lightestOpaque, 180);
  const QPalette dark = TakeDarkPalette();
  QCoreApplication::processEvents();  // the new palette reaches the window's widgets
  EXPECT_GT(LookOf(button.icon(), QIcon::Normal).lightestOpaque, 180);
  EXPECT_EQ(button.icon().pixmap(QSize(48, 48), QIcon::Disabled).toImage(),
            ToolbarIcon(TToolbarIcon::Rename, dark).pixmap(QSize(48, 48), QIcon::Disabled).toImage());
  QApplication::setPalette(light_);
  QCoreApplication::processEvents();
  EXPECT_LT(LookOf(button.icon(), QIcon::Normal).lightestOpaque, 180);
}

}  // namespace
}  // namespace zkv::app
