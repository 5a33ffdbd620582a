// ImageList3: the program's tree icons, cut from the icon strip compiled
// into the engine.
#pragma once

#include <QIcon>
#include <QPalette>
#include <vector>

namespace zkv::editor {

// Tree views draw them at this size; the images themselves are 32 by 32.
inline constexpr int kTreeIconSize = 24;

// One icon per image of the strip, in strip order (a node's cat_iconindex).
// The strip is drawn for a light background (and written as it is into
// project files); on a palette whose base is dark the icons are lightened,
// their hues kept, so their dark outlines and strokes stay readable.
std::vector<QIcon> LoadImageList3(const QPalette& palette);

}  // namespace zkv::editor
