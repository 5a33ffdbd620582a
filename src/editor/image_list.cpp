#include "editor/image_list.h"

#include <QImage>
#include <QPixmap>

#include "protocol/icon_strip.h"

namespace zkv::editor {

std::vector<QIcon> LoadImageList3() {
  const std::string_view png = IconStripPng();
  const QImage strip = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
  std::vector<QIcon> icons;
  if (strip.isNull()) return icons;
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
