// The glyphs of the tree and panel toolbar buttons, drawn at run time so the
// program needs no image files beside it.
#pragma once

#include <QIcon>

namespace zkv::app {

enum class TToolbarIcon { AddObject, DeleteObject, Rename, AddParameter, DeviceCommands, Apply };

QIcon ToolbarIcon(TToolbarIcon which);
// The program's own icon: a controller and a checked configuration sheet.
QIcon ApplicationIcon();

}  // namespace zkv::app
