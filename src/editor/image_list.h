// ImageList3: the program's tree icons, cut from the icon strip compiled
// into the engine.
#pragma once

#include <QIcon>
#include <vector>

namespace zkv::editor {

// Tree views draw them at this size; the images themselves are 32 by 32.
inline constexpr int kTreeIconSize = 24;

// One icon per image of the strip, in strip order (a node's cat_iconindex).
std::vector<QIcon> LoadImageList3();

}  // namespace zkv::editor
