#include "editor/image_list.h"

#include <QImage>
#include <QPixmap>

#include "protocol/icon_strip.h"

namespace zkv::editor {

namespace {

// Raises every pixel's lightness into the upper part of the range, keeping
// its hue, saturation and the order of lightnesses, so the strokes drawn
// darker than their fills still are, yet none is dark on the dark base.
QImage LightenedForDarkBase(const QImage& image) {
  constexpr float kLowestLightness = 0.5F;
  QImage lightened = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < lightened.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(lightened.scanLine(y));
    for (int x = 0; x < lightened.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      const QColor colour = QColor::fromRgba(line[x]);
      float hue = 0;
      float saturation = 0;
      float lightness = 0;
      float alpha = 0;
      colour.getHslF(&hue, &saturation, &lightness, &alpha);
      lightness = kLowestLightness + lightness * (1.0F - kLowestLightness);
      line[x] = QColor::fromHslF(hue, saturation, lightness, alpha).rgba();
    }
  }
  return lightened;
}

}  // namespace

std::vector<QIcon> LoadImageList3(const QPalette& palette) {
  const std::string_view png = IconStripPng();
  QImage strip = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
  std::vector<QIcon> icons;
  if (strip.isNull()) return icons;
  if (palette.color(QPalette::Base).lightness() < 128) strip = LightenedForDarkBase(strip);
  const int count = strip.width() / kIconSize;
  icons.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const QPixmap image = QPixmap::fromImage(strip.copy(i * kIconSize, 0, kIconSize, kIconSize));
    QIcon icon;
    // The same picture for the selected node, as for every other state.
    icon.addPixmap(image, QIcon::Normal);
    icon.addPixmap(image, QIcon::Selected);
    icons.push_back(icon);
  }
  return icons;
}

}  // namespace zkv::editor
