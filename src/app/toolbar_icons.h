// The glyphs of the tree and panel toolbar buttons, drawn at run time so the
// program needs no image files beside it.
#pragma once

#include <QIcon>
#include <QPalette>

namespace zkv::app {

enum class TToolbarIcon { AddObject, DeleteObject, Rename, AddParameter, DeviceCommands, Apply };

// Drawn in the colours of `palette`: outlines readable on its window colour,
// and a disabled look in its disabled text colour, outline only, so every
// disabled glyph fades exactly as far as a disabled caption does.
QIcon ToolbarIcon(TToolbarIcon which, const QPalette& palette);
// The program's own icon: a controller and a checked configuration sheet.
// The desktop shows it on its own panels, so it keeps fixed colours.
QIcon ApplicationIcon();

}  // namespace zkv::app
